/*
 * Builds the entries CSV in memory and writes it to a file. CsvField quotes a field, CsvTextField
 * adds the formula guard, and CsvRow joins a row by column kinds. EntriesCsv puts together the
 * mark, the caption row and one row per entry. ExportEntries checks the path and asks before
 * replacing a file, then builds the whole text before anything is written.
 */
#include "app/rules/export_entries.h"

#include <sys/stat.h>

#include "app/rules/error_report.h"
#include "app/rules/formats.h"
#include "store/durable_file.h"

namespace horavel::app {

std::string CsvField(std::string_view text) {
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        // An inner quote is doubled: say "hi" becomes "say ""hi""".
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

std::string CsvTextField(std::string_view text) {
    constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
        // The apostrophe goes first and the result is still quoted as needed: =A1,B1 becomes
        // "'=A1,B1".
        return CsvField("'" + std::string(text));
    }
    return CsvField(text);
}

std::string CsvRow(const std::vector<std::string>& fields, const std::vector<CsvColumn>& kinds) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ',';
        const bool number = i < kinds.size() && kinds[i] == CsvColumn::kNumber;
        row += number ? CsvField(fields[i]) : CsvTextField(fields[i]);
    }
    return row + "\r\n";
}

std::string EntriesCsv(store::Databases& databases) {
    std::string csv(kUtf8ByteOrderMark);
    // The caption row is given no kinds, so every caption is treated as text.
    csv += CsvRow(EntryCaptions(databases.options()));
    std::vector<CsvColumn> kinds(kEntryFieldCount, CsvColumn::kText);
    for (const EntryField number : {kEntryHours, kEntryRate, kEntryAmount}) {
        kinds[number] = CsvColumn::kNumber;
    }
    for (const EntryText& row : EntryTextsOf(databases, AllEntries(databases), FormatIsoDate)) {
        csv += CsvRow(row, kinds);
    }
    return csv;
}

std::string ReplaceQuestion(const std::string& path) {
    return path + " already exists.\r\nDo you want to replace it?";
}

bool ExportEntries(store::Databases& databases, MessageService& messages, const std::string& path) {
    if (!databases.companyDatabasesOpen()) {
        messages.Tell("There are no entries to export.", Icon::kExclamation);
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            messages.Tell(path + " is a folder. Please choose a file name.", Icon::kExclamation);
            return false;
        }
        // The question defaults to No, so any answer but Yes keeps the existing file.
        if (messages.Ask(ReplaceQuestion(path), Buttons::kYesNo, Icon::kExclamation, Answer::kNo) !=
            Answer::kYes) {
            return false;
        }
    }
    std::string csv;
    // The text is built before writing, so a store failure leaves an existing file as it was; only
    // StoreError is reported here.
    try {
        csv = EntriesCsv(databases);
    } catch (const store::StoreError& e) {
        ReportError(messages, e);
        return false;
    }
    if (const codec::Status written = store::WriteFileDurably(path, csv); !written.ok()) {
        messages.Tell("Unable to export the entries (" + written.error().description + ").",
                      Icon::kExclamation);
        return false;
    }
    return true;
}

}  // namespace horavel::app
