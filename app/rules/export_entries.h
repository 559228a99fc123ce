#pragma once
// The rules of Utilities > "Export Entries...": every entry of the current company (the whole
// entries database, whatever the list's filter) to a CSV file a spreadsheet opens. One header
// row in the company's words, then one row per entry (entry_rows.h) with the date as
// "yyyy-mm-dd"; fields quoted as RFC 4180 says, rows ended by CR LF; UTF-8 after a byte order
// mark, so spreadsheets read names outside ASCII right.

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
std::string CsvRow(const std::vector<std::string>& fields);

// The whole file: mark, header and rows. Throws StoreError when the store fails.
std::string EntriesCsv(store::Databases& databases);

// "C:/x.csv already exists.\r\nDo you want to replace it?"
std::string ReplaceQuestion(const std::string& path);

// Writes the file at `path`: asks before replacing one that exists (No keeps it), writes it
// whole or not at all, and tells the user the outcome. True when the file was written.
bool ExportEntries(store::Databases& databases, MessageService& messages, const std::string& path);

}  // namespace horavel::app
