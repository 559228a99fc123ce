/*
 * Implements the horavel-db commands Info, Dump, Create, Load and Check on a database path given
 * without its ".pdb" suffix. Each writes results to `out` and errors, prefixed "horavel-db: ", to
 * `err`, and returns 0 on success or 1 otherwise. Info reads the header through Database, Check
 * delegates to CheckDatabase, and Dump, Create and Load drive the shared RecordStore singleton
 * through a handle they close before returning. Dump and Load learn each field's type by asking
 * the store for its name, then convert values with the codec's text forms.
 */
#include "db_commands.h"

#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <istream>
#include <ostream>

#include "database.h"
#include "database_check.h"
#include "horavel/codec/record_codec.h"
#include "horavel/codec/text_forms.h"
#include "horavel/codec/windows1252.h"
#include "pdb_file.h"
#include "store/record_store.h"

namespace horavel::store::tool {
namespace {

// All value-text conversions use the desktop flavour, so text written by Dump is read back by Load
// in the same form.
constexpr auto kFlavour = codec::Flavour::kDesktop;

// A zero header date means the date was never set; any other value counts seconds from the 1904
// epoch, turned into a DateTime by adding it to that epoch's serial day times the seconds per day.
std::string HeaderDate(uint32_t seconds1904) {
    if (seconds1904 == 0) return "never";
    return codec::FormatDate(
        codec::DateTime{codec::kEpoch1904Serial * codec::DateTime::kSecondsPerDay + seconds1904});
}

// Zero-padded uppercase hex with at least `digits` digits, e.g. Hex(0x18, 4) gives "0018";
// snprintf cuts longer text to the 15 characters the buffer holds.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Opens through the store, reporting why not on `err`.
void ReportNotOpened(const std::string& path, std::ostream& err) {
    // Only two causes are told apart: a file that exists is blamed on another process holding it,
    // otherwise it is reported missing.
    err << "horavel-db: " << path << ".pdb "
        << (std::filesystem::exists(path + ".pdb") ? "is open in another process"
                                                   : "does not exist")
        << "\n";
}

// Reports the failure itself, so callers only test for a zero handle and return 1.
Handle OpenOrReport(const std::string& path, std::ostream& err) {
    const Handle handle = RecordStore::Instance().Open(1, path, 0, 0, 0, 0, 3);
    if (handle == 0) ReportNotOpened(path, err);
    return handle;
}

}  // namespace

int Info(const std::string& path, std::ostream& out, std::ostream& err) {
    // Open yields either an error with a description or a value that may be null; null means the
    // file could not be opened and is reported like a store open failure.
    auto opened = Database::Open(path);
    if (!opened) {
        err << "horavel-db: " << opened.error().description << "\n";
        return 1;
    }
    if (!opened.value()) {
        ReportNotOpened(path, err);
        return 1;
    }
    Database& db = *opened.value();
    const RecordTable& table = db.table();
    const pdb::PdbHeader& h = table.header();
    out << "file: " << db.paths().file << "\n"
        << "name: " << codec::AnsiToUtf8(h.name) << "\n"
        << "type: " << codec::AnsiToUtf8(pdb::CodeText(h.type)) << "\n"
        << "creator: " << codec::AnsiToUtf8(pdb::CodeText(h.creator)) << "\n"
        << "attributes: 0x" << Hex(h.attributes, 4) << "\n"
        << "version: " << h.version << "\n"
        << "created: " << HeaderDate(h.creationDate) << "\n"
        << "modified: " << HeaderDate(h.modificationDate) << "\n"
        << "modification number: " << h.modificationNumber << "\n"
        << "unique id seed: " << h.uniqueIdSeed << "\n"
        << "records: " << table.Count() << "\n";
    if (!table.hasTable()) {
        out << "table: none\n";
    } else {
        const auto& schema = table.schema();
        out << "table: " << schema.schemaName << ", " << schema.fields.size() << " fields\n";
        // Each field prints its index, name and type name; a type the codec cannot name prints as
        // "code N".
        for (size_t i = 0; i < schema.fields.size(); ++i) {
            const auto name = codec::FieldTypeName(schema.fields[i].type);
            out << "  " << i << " " << schema.fields[i].name << " "
                << (name.empty() ? "code " + std::to_string(schema.fields[i].type)
                                 : std::string(name))
                << "\n";
        }
    }
    // A failed close still returns 1 even though the report has already been written to `out`.
    if (auto closed = db.Close(); !closed) {
        err << "horavel-db: " << closed.error().description << "\n";
        return 1;
    }
    return 0;
}

int Dump(const std::string& path, const Options& options, std::ostream& out, std::ostream& err) {
    RecordStore& store = RecordStore::Instance();
    const Handle handle = OpenOrReport(path, err);
    if (handle == 0) return 1;
    std::vector<int32_t> types;
    for (int32_t i = 0; i < store.FieldCount(handle); ++i) {
        FieldValue name;
        // ORing kTypeFormBit onto the field index makes GetField return the field's type name as
        // text rather than a record value; FieldTypeFromName turns it back into a type code.
        store.GetField(handle, i | kTypeFormBit, name);
        types.push_back(codec::FieldTypeFromName(std::get<std::string>(name)));
    }
    RecordStruct record;
    for (store.MoveFirst(handle); !store.AtEnd(handle); store.MoveNext(handle)) {
        store.ReadRecord(handle, record);
        // With separator "," a record with id 7, attributes 0x40 and fields "a" and "b" prints as
        // "7,40,a,b".
        std::string line = std::to_string(store.RecordId(handle)) + options.separator +
                           Hex(store.RecordAttributes(handle), 2);
        bool ambiguous = false;
        for (size_t i = 0; i < record.size(); ++i) {
            auto text = codec::FieldToText(record[i], types[i], kFlavour);
            // A field that cannot be converted is written as empty text.
            const std::string piece = text ? text.value() : "";
            // Such a line cannot be split back unambiguously; it is still written and only warned
            // about, so Dump still returns 0.
            ambiguous |= piece.find(options.separator) != std::string::npos ||
                         piece.find_first_of("\r\n") != std::string::npos;
            line += options.separator + piece;
        }
        out << line << "\n";
        if (ambiguous)
            err << "horavel-db: record " << store.RecordId(handle)
                << " holds the separator or a line break in a field\n";
    }
    store.Close(handle);
    return 0;
}

int Create(const std::string& path, const std::string& type, const std::string& creator,
           const std::string& definition, std::ostream& out, std::ostream& err) {
    // A zero packed code means the text was refused, so both codes are checked before anything is
    // created.
    if (PackCode(type) == 0 || PackCode(creator) == 0) {
        err << "horavel-db: type and creator are four characters each\n";
        return 1;
    }
    RecordStore& store = RecordStore::Instance();
    const Handle handle = store.CreateDatabase(path, PackCode(type), PackCode(creator));
    if (handle == 0) {
        err << "horavel-db: cannot create " << path
            << ".pdb: it exists, is open elsewhere or its name is refused\n";
        return 1;
    }
    const auto slash = path.rfind('/');
    // The table takes the last path component as its name, e.g. "data/contacts" gives "contacts".
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const bool made = store.CreateTable(handle, name, definition);
    // Closing before testing the result releases the handle either way; on failure the new
    // database is deleted so no table-less file remains.
    store.Close(handle);
    if (!made) {
        store.DeleteDatabase(path, 0, 0);
        err << "horavel-db: the definition \"" << definition
            << "\" is no list of \"Name Type,\" entries (types String, Date, Currency, Long, "
               "Double)\n";
        return 1;
    }
    out << "created " << path << ".pdb\n";
    return 0;
}

int Load(const std::string& path, const Options& options, std::istream& in, std::ostream& out,
         std::ostream& err) {
    RecordStore& store = RecordStore::Instance();
    const Handle handle = OpenOrReport(path, err);
    if (handle == 0) return 1;
    store.SetDurability(handle, options.synced ? Durability::kSynced : Durability::kBatched);
    std::vector<std::pair<std::string, int32_t>> fields;
    for (int32_t i = 0; i < store.FieldCount(handle); ++i) {
        FieldValue name;
        store.GetField(handle, i | kTypeFormBit, name);
        // The type name is kept beside its code for use in error messages.
        fields.emplace_back(std::get<std::string>(name), 0);
        fields.back().second = codec::FieldTypeFromName(fields.back().first);
    }
    std::string line;
    long count = 0;
    int status = 0;
    for (long number = 1; std::getline(in, line); ++number) {
        // Strips a trailing carriage return so CRLF input splits like LF input.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto pieces = codec::SplitPvx(line, options.separator);
        // The first bad line stops the load; lines before it stay stored, as each was committed on
        // its own.
        if (pieces.size() != fields.size()) {
            err << "horavel-db: line " << number << " has " << pieces.size()
                << " fields, the table has " << fields.size() << "\n";
            status = 1;
            break;
        }
        RecordStruct record;
        // The status test stops conversion at the first failing field.
        for (size_t i = 0; i < fields.size() && status == 0; ++i) {
            auto value = codec::FieldFromText(pieces[i], fields[i].second, kFlavour);
            if (!value) {
                err << "horavel-db: line " << number << ", field " << i << " (a " << fields[i].first
                    << "): " << value.error().description << "\n";
                status = 1;
            } else {
                record.push_back(std::move(value).value());
            }
        }
        if (status != 0) break;
        store.AddRecord(handle);
        store.WriteRecord(handle, record);
        // Only UpdateRecord's result is checked; LastStatus then gives the store's reason.
        if (!store.UpdateRecord(handle)) {
            err << "horavel-db: line " << number << " was not stored (status "
                << store.LastStatus(handle) << ")\n";
            status = 1;
            break;
        }
        // std::endl flushes, so a reader sees each count as soon as its line is committed, e.g.
        // "3" after the third line.
        out << ++count << std::endl;  // acknowledged: the commit has returned
    }
    store.Close(handle);
    return status;
}

int Check(const std::string& path, std::ostream& out, std::ostream& err) {
    const CheckReport report = CheckDatabase(path);
    // Notes go to `out` and problems to `err`; "sound" and status 0 come only when the report says
    // sound.
    for (const auto& note : report.notes) out << note << "\n";
    for (const auto& problem : report.problems) err << "horavel-db: " << problem << "\n";
    if (report.sound) out << "sound\n";
    return report.sound ? 0 : 1;
}

}  // namespace horavel::store::tool
