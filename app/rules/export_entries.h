#pragma once
// The rules of Utilities > "Export Entries...": every entry of the current company (the whole
// entries database, whatever the list's filter) to a CSV file a spreadsheet opens. One header
// row in the company's words, then one row per entry (entry_rows.h) with the date as
// "yyyy-mm-dd"; fields quoted as RFC 4180 says, rows ended by CR LF; UTF-8 after a byte order
// mark, so spreadsheets read names outside ASCII right.
//
// A spreadsheet runs a cell that begins with "=", "+", "-" or "@" as a formula (and some
// skip a leading tab or carriage return first), so a description or a name could compute,
// fetch or launch something when the file is opened. Every text field that begins so is
// written after an apostrophe, which spreadsheets read as "this is text" and do not show;
// the number columns are written as they are, so negative hours stay numbers.

#include <string>
#include <string_view>
#include <vector>

#include "app/rules/entry_rows.h"
#include "app/rules/message_service.h"

namespace horavel::app {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The field as it stands, or in double quotes with inner quotes doubled when it holds a
// comma, a quote, a line break or starts or ends with a blank.
std::string CsvField(std::string_view text);
// A text field: as CsvField, after an apostrophe when it begins as a formula would.
std::string CsvTextField(std::string_view text);

enum class CsvColumn { kText, kNumber };
// The fields joined by commas and ended by CR LF; a field without a kind is text.
std::string CsvRow(const std::vector<std::string>& fields,
                   const std::vector<CsvColumn>& kinds = {});

// The whole file: mark, header and rows. Throws StoreError when the store fails.
std::string EntriesCsv(store::Databases& databases);

// "C:/x.csv already exists.\r\nDo you want to replace it?"
std::string ReplaceQuestion(const std::string& path);

// Writes the file at `path`: asks before replacing one that exists (No keeps it), writes it
// whole or not at all, and tells the user the outcome. True when the file was written.
bool ExportEntries(store::Databases& databases, MessageService& messages, const std::string& path);

}  // namespace horavel::app
