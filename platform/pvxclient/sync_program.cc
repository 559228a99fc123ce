/*
 * Every desktop database is reached through one late-bound Database object, which is pointed at
 * each file in turn with Use before it is opened, created, written or deleted. For each company,
 * RunSync reads the sync option from field index 13 of the first Options record. It then uploads
 * the entries as tab-separated lines appended to the upload file and deletes them, erases the
 * company's databases, or downloads the reference tables, as that option requires. A failed
 * adapter call becomes a std::runtime_error carrying the adapter's number, text and source. If any
 * company downloaded, the company list is written last.
 */
#include "sync_program.h"

#include <fstream>
#include <stdexcept>

#include "horavel/codec/record_codec.h"
#include "horavel/com/create_object.h"
#include "horavel/com/variant.h"

namespace horavel::pvxclient {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The creator and type codes passed with every SetDatabaseInfo call.
constexpr const char* kCreator = "Hrvl";
constexpr const char* kType = "DATA";
// The separator the adapter uses when none is chosen: Windows-1252 code 138, U+0160.
const std::string kSeparator = "\xC5\xA0";

// The per-company databases, in the order an erase removes them.
const char* const kCompanyPrefixes[] = {"Options",    "Employee",  "Multiplier",
                                        "Divisions",  "Customers", "Projects",
                                        "Activities", "Entries",   "HoursSummary"};

// Never truncates: text already at least width long is returned unchanged, so a key field can
// exceed its declared width.
std::string PadRight(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

template <typename Text>
std::string Join(const std::vector<Text>& pieces, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

// One clsPalmDatabase object, reached by late binding only. Errors are raised (debug on), so
// every failure arrives here with the adapter's number and text.
class Database {
  public:
    Database() {
        auto created = com::CreateObject("Pellatonlib.clsPalmDatabase");
        if (!created) Fail("CreateObject", created.error());
        object_ = std::move(created).value();
        Put("gboolDebug", com::Variant(true));
    }

    void Use(const fs::path& path) {
        Call("SetDatabaseInfo",
             {com::Variant(kCreator), com::Variant(kType), com::Variant(path.string())});
    }
    // Open and Delete report a nonzero return as false instead of throwing; only Create and Write
    // throw on a nonzero result.
    bool Open() { return Call("OpenDatabase", {}).lng() == 0; }
    void Close() { Call("CloseDatabase", {}); }
    bool Delete() { return Call("DeleteDatabase", {}).lng() == 0; }
    void Create(const std::string& definition, bool usesKey) {
        if (Call("CreateDatabase", {com::Variant(definition), com::Variant(usesKey)}).lng() != 0)
            throw std::runtime_error("cannot create " + Get("gStrDatabaseName"));
    }
    void Write(const std::string& record) {
        const int32_t result =
            Call("WriteRecord", {com::Variant(record), com::Variant(int32_t{0})}).lng();
        if (result != 0) throw std::runtime_error("WriteRecord returned " + std::to_string(result));
    }
    // Every record, first with Read, then ReadNext until the end.
    std::vector<std::string> ReadAll() {
        std::vector<std::string> records;
        if (Get("gintEOF") == "True") return records;
        std::string record(Call("Read", {}).string());
        while (true) {
            records.push_back(record);
            record = std::string(Call("ReadNext", {}).string());
            if (Get("gintEOF") == "True") break;
        }
        return records;
    }
    // Always index 0, so calling this once per record read empties the database.
    void DeleteFirst() { Call("DeleteByIndex", {com::Variant(int32_t{0})}); }

  private:
    com::ObjectRef object_;

    [[noreturn]] static void Fail(std::string_view what, const com::Error& error) {
        throw std::runtime_error(std::string(what) + ": error " + std::to_string(error.number) +
                                 " (" + error.description + ") from " + error.source);
    }
    com::Variant Call(std::string_view name, std::initializer_list<com::Variant> args) {
        auto result = object_.Call(name, args);
        if (!result) Fail(name, result.error());
        return std::move(result).value();
    }
    void Put(std::string_view name, const com::Variant& value) {
        if (auto put = object_.Put(name, value); !put) Fail(name, put.error());
    }
    // Boolean properties come back as "True" or "False", so gintEOF can be compared as text; every
    // other type goes through string().
    std::string Get(std::string_view name) {
        auto got = object_.Get(name);
        if (!got) Fail(name, got.error());
        const com::Variant& value = got.value();
        if (value.type() == com::VarType::Boolean) return value.boolean() ? "True" : "False";
        return std::string(value.string());
    }
};

// Pads each of the first fields of the row to the width listed in the table's "key" array and
// concatenates them. With widths [15, 3] and a row starting "A", "B", the key is "A" followed by
// 14 spaces, then "B" and 2 spaces. at() throws if the row has fewer fields than there are widths.
std::string KeyOf(const json& table, const std::vector<std::string>& row) {
    std::string key;
    const json& widths = table.at("key");
    for (size_t i = 0; i < widths.size(); ++i) key += PadRight(row.at(i), widths[i].get<size_t>());
    return key;
}

// Deleting first means Create always starts from an empty database.
void Download(Database& db, const fs::path& path, const json& table) {
    db.Use(path);
    db.Delete();  // -1 when there was none
    const bool usesKey = table.contains("key");
    db.Create(table.at("definition").get<std::string>(), usesKey);
    for (const json& jsonRow : table.at("rows")) {
        const auto row = jsonRow.get<std::vector<std::string>>();
        // With a key, the stored record is the key, then the separator, then every field, so the
        // key becomes field 0 ahead of the row's own fields.
        db.Write((usesKey ? KeyOf(table, row) + kSeparator : std::string()) +
                 Join(row, kSeparator));
    }
    db.Close();
}

// The company's sync option as the desktop program left it; "0" when it has none yet.
std::string SyncOption(Database& db, const fs::path& optionsPath) {
    db.Use(optionsPath);
    // The file is checked before Open, so a company whose Options database does not exist yet gets
    // "0" without an adapter error. Field index 13 is the fourteenth field; a shorter record also
    // gives "0".
    if (!fs::exists(optionsPath.string() + ".pdb") || !db.Open()) return "0";
    const auto records = db.ReadAll();
    db.Close();
    if (records.empty()) return "0";
    const auto fields = codec::SplitPvx(records.front(), kSeparator);
    return std::string(fields.size() >= 14 ? fields[13] : "0");
}

// Every record is written and the stream flushed and checked before any record is deleted. A
// failed write therefore throws with the entries still in the database and nothing removed.
int Upload(Database& db, const fs::path& entriesPath, const std::string& company,
           std::ofstream& upload) {
    db.Use(entriesPath);
    if (!fs::exists(entriesPath.string() + ".pdb") || !db.Open()) return 0;
    const auto records = db.ReadAll();
    for (const auto& record : records)
        upload << company << '\t' << Join(codec::SplitPvx(record, kSeparator), "\t") << '\n';
    upload.flush();
    if (!upload) throw std::runtime_error("cannot write the upload file");
    for (size_t i = 0; i < records.size(); ++i) db.DeleteFirst();
    db.Close();
    return static_cast<int>(records.size());
}

}  // namespace

// The MAS folder is two levels above sota.ini, so /opt/MAS 90/launcher/sota.ini gives /opt/MAS 90.
// Each '*' in the data folder becomes a space.
SyncRequest ParseCommandLine(const std::vector<std::string>& args) {
    // MAS 90:  -hd SOTA QR_STARTUP -ARG RUN_DIRECT UION * DORIVO FOLDER
    // MAS 200: -hd SOTA QR_Client -ARG HOST PORT QR_DIRECT -ARG=RUN_DIRECT UION * DORIVO FOLDER
    const bool mas90 = args.size() == 9 && args[3] == "-ARG" && args[4] == "RUN_DIRECT";
    const bool mas200 = args.size() == 12 && args[2] == "QR_Client" && args[3] == "-ARG" &&
                        args[6] == "QR_DIRECT" && args[7] == "-ARG=RUN_DIRECT";
    // The form test comes first and short-circuits, so the args[0] and end-relative indexes are
    // read only when there are 9 or 12 arguments. The checks from the end are the ones both forms
    // share.
    if (!(mas90 || mas200) || args[0] != "-hd" || args[args.size() - 2] != "DORIVO" ||
        args[args.size() - 3] != "*" || args[args.size() - 4] != "UION")
        throw std::invalid_argument("not a DORIVO command line");
    const fs::path sota(args[1]);
    if (sota.filename() != "sota.ini") throw std::invalid_argument("no launcher settings path");
    std::string folder = args.back();
    for (char& c : folder) {
        if (c == '*') c = ' ';
    }
    return {sota.parent_path().parent_path(), fs::path(folder)};
}

fs::path ReferenceDataPath(const fs::path& masFolder) {
    return masFolder / "dorivo" / "reference.json";
}

fs::path UploadFilePath(const fs::path& masFolder) {
    return masFolder / "dorivo" / "uploaded-entries.txt";
}

// One Database object serves every file of every company. The upload file is opened for append, so
// lines from earlier runs are kept.
std::vector<std::string> RunSync(const SyncRequest& request, const json& reference) {
    Database db;
    std::vector<std::string> report;
    std::ofstream upload(UploadFilePath(request.masFolder), std::ios::app);
    if (!upload) throw std::runtime_error("cannot open the upload file");
    bool downloaded = false;
    for (const json& company : reference.at("companies")) {
        const std::string code = company.at("code").get<std::string>();
        // The file name is the company code, the prefix and "-Hrvl": code "ABC" with "Customers"
        // gives ABCCustomers-Hrvl under the data folder.
        auto path = [&](const std::string& prefix) {
            return request.dataFolder / (code + prefix + "-Hrvl");
        };
        const std::string option = SyncOption(db, path("Options"));
        std::string line = code + ": option " + option;
        // Any option other than "0", "1" or "2" matches no branch, so the line reports only the
        // option.
        if (option == "0" || option == "1") {
            line += ", uploaded " + std::to_string(Upload(db, path("Entries"), code, upload));
        }
        // Erasing comes before downloading, and it deletes all nine prefixed databases whether or
        // not the reference data has tables for them.
        if (option == "2") {
            for (const char* prefix : kCompanyPrefixes) {
                db.Use(path(prefix));
                db.Delete();
            }
            line += ", erased";
        }
        if (option == "0" || option == "2") {
            for (const auto& [name, table] : company.at("tables").items()) {
                Download(db, path(name), table);
            }
            downloaded = true;
            line += ", downloaded";
        }
        report.push_back(line);
    }
    if (downloaded) {
        Download(db, request.dataFolder / "Company-Hrvl", reference.at("companyList"));
    }
    return report;
}

}  // namespace horavel::pvxclient
