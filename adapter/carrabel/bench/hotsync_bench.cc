// Brasmere against SQLite on the HotSync's main read: the records changed on the handheld
// since the last HotSync. A 60,000-record handheld database of time entries (customer,
// project, date worked, hours, description, billable), every tenth record marked modified, as
// a day's work leaves it; Brasmere.clsPalmRecordAdapter is created by ProgID, opens it and
// calls ReadNextModified by late binding until gintEOF, each record coming back as delimited
// text. The two members are found by name once and then reached by id, as a compiled sync
// program binds them. Prints "hotsync_read_modified: ratio X", this library's time over SQLite's.
//
// The peer, set up for the same job: a WITHOUT ROWID table keyed by the record's unique id as
// ours is, a modified flag column with an index on it (its query plan is checked to read the
// modified rows through that index, in uid order, before timing starts), the fields stored as the
// very texts our side returns (so SQLite does no conversion at all), a page cache and mmap as large
// as the file, and one read transaction around the loop. It opens the file and selects the rows
// flagged modified in unique id order, the order ours reads them in, joining each row's texts
// with the same separator. Both sides open their file in every iteration, both files are in
// the page cache, and both results are checked equal before timing starts.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "horavel/codec/record_codec.h"
#include "horavel/codec/schema.h"
#include "horavel/com/create_object.h"
#include "horavel/com/variant.h"
#include "horavel/syncsuite/device_layout.h"
#include "horavel/syncsuite/sync_state.h"
#include "horavel/syncsuite/user_info.h"
#include "pdb_file.h"

namespace {

namespace fs = std::filesystem;
using horavel::com::ObjectRef;
using horavel::com::Variant;

constexpr int kRecords = 60000;
constexpr int kModifiedEvery = 10;
constexpr const char* kDatabase = "Entries-Hrvl";
constexpr const char* kDefinition =
    "S:Customer+S:Project+T:Worked+C:Hours+S:Description+B:Billable";
constexpr int kFields = 6;
const std::string kSep = "\xC5\xA0";

fs::path Scratch() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("hotsync-bench-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}
const fs::path kDevice = Scratch() / "device";
const std::string kSqlitePath = (Scratch() / "entries.sqlite").string();

template <typename T>
T Checked(horavel::codec::Result<T> result) {
    if (!result) throw std::runtime_error(result.error().description);
    return std::move(result).value();
}

std::string RowText(int i) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "C%05d%sP%03d%s%d/%d/2009 %d:%02d:00 PM%s%d.%02d%sEntry %d: %s%s%s", i % 5000,
                  kSep.c_str(), i % 700, kSep.c_str(), 1 + i % 12, 1 + i % 28, 1 + i % 11, i % 60,
                  kSep.c_str(), i % 9, (i % 4) * 25, kSep.c_str(), i, "site visit and report",
                  kSep.c_str(), i % 3 ? "Y" : "N");
    return text;
}

struct Expected {
    std::vector<std::string> modified;  // the texts ReadNextModified gives, in order
    size_t bytes = 0;
};

// The handheld database as a device leaves it, and the texts its modified records read as.
Expected PlaceHandheldDatabase() {
    using namespace horavel;
    const codec::SchemaBlock schema =
        Checked(codec::MakeSchema(kDefinition, false, kDatabase, codec::Flavour::kHotSync));
    const codec::Bytes block = Checked(codec::BuildSchemaBlock(schema));
    std::vector<codec::Bytes> records;
    std::vector<pdb::PdbEntry> entries;
    Expected expected;
    records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        records.push_back(
            Checked(codec::PvxToRecordBytes(RowText(i), schema, codec::Flavour::kHotSync, 138)));
        const bool modified = i % kModifiedEvery == 0;
        entries.push_back({static_cast<uint8_t>(modified ? 0x40 : 0), static_cast<uint32_t>(i + 1),
                           0, 0, records.back()});
        if (modified) {
            expected.modified.push_back(Checked(
                codec::RecordBytesToPvx(records.back(), schema, codec::Flavour::kHotSync, 138)));
            expected.bytes += expected.modified.back().size();
        }
    }
    pdb::PdbHeader header;
    header.name = kDatabase;
    header.type = 0x44415441;     // DATA
    header.creator = 0x4872766C;  // Hrvl
    header.uniqueIdSeed = kRecords;
    const codec::Bytes file = Checked(pdb::WritePdb(header, block, {}, entries));
    const syncsuite::DeviceLayout layout(kDevice);
    fs::create_directories(layout.DatabasesFolder());
    const fs::path path = layout.DatabaseFile(syncsuite::EscapeDatabaseName(kDatabase),
                                              syncsuite::DatabaseKind::kRecords);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    if (!syncsuite::WriteHotSyncUser(kDevice, {7, "Dana Whitfield"}))
        throw std::runtime_error("cannot set up the HotSync user");
    return expected;
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// The same records in SQLite, each field the text our side gives for it.
void PlaceSqliteDatabase(const Expected& expected) {
    (void)expected;
    fs::remove(kSqlitePath);
    sqlite3* db = nullptr;
    sqlite3_open(kSqlitePath.c_str(), &db);
    Exec(db,
         "CREATE TABLE entries (uid INTEGER PRIMARY KEY, modified INTEGER NOT NULL, "
         "customer TEXT, project TEXT, worked TEXT, hours TEXT, description TEXT, billable TEXT)"
         " WITHOUT ROWID;"
         "CREATE INDEX entries_modified ON entries (modified);"
         "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO entries VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert,
                       nullptr);
    const auto schema = Checked(horavel::codec::MakeSchema(kDefinition, false, kDatabase,
                                                           horavel::codec::Flavour::kHotSync));
    for (int i = 0; i < kRecords; ++i) {
        const auto bytes = Checked(horavel::codec::PvxToRecordBytes(
            RowText(i), schema, horavel::codec::Flavour::kHotSync, 138));
        const std::string text = Checked(horavel::codec::RecordBytesToPvx(
            bytes, schema, horavel::codec::Flavour::kHotSync, 138));
        const auto pieces = horavel::codec::SplitPvx(text, kSep);
        sqlite3_bind_int(insert, 1, i + 1);
        sqlite3_bind_int(insert, 2, i % kModifiedEvery == 0 ? 1 : 0);
        for (int f = 0; f < kFields; ++f) {
            sqlite3_bind_text(insert, 3 + f, pieces[f].data(), static_cast<int>(pieces[f].size()),
                              SQLITE_TRANSIENT);
        }
        if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error("insert failed");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT; ANALYZE");
    sqlite3_close(db);
}

std::vector<std::string> ReadThroughBrasmere() {
    auto created = horavel::com::CreateObject("Brasmere.clsPalmRecordAdapter");
    if (!created) throw std::runtime_error(created.error().description);
    const ObjectRef adapter = std::move(created).value();
    std::vector<Variant> info = {Variant("Hrvl"), Variant("DATA"), Variant(kDatabase),
                                 Variant(int32_t{0})};
    if (!adapter.Call("SetDatabaseInfo", info) ||
        adapter.Call("OpenDatabase", {}).value().lng() != 0)
        throw std::runtime_error("Brasmere cannot open the database");
    const auto readNextModified = adapter.Find("ReadNextModified");
    const auto eof = adapter.Find("gintEOF");
    if (!readNextModified || !eof) throw std::runtime_error("Brasmere lacks a member");
    std::vector<std::string> texts;
    texts.reserve(kRecords / kModifiedEvery);
    while (true) {
        auto text = adapter.Call(readNextModified.value());
        if (!text) throw std::runtime_error(text.error().description);
        if (adapter.Get(eof.value()).value().boolean()) break;
        texts.emplace_back(text.value().string());
    }
    return texts;
}

constexpr const char* kSelectModified =
    "SELECT customer, project, worked, hours, description, billable FROM entries"
    " WHERE modified = 1 ORDER BY uid";

// The peer's plan reaches the modified rows through their index, already in uid order: no
// scan of the table and no sort.
void CheckSqlitePlan() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(kSqlitePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* explain = nullptr;
    sqlite3_prepare_v2(db, (std::string("EXPLAIN QUERY PLAN ") + kSelectModified).c_str(), -1,
                       &explain, nullptr);
    std::string plan;
    while (sqlite3_step(explain) == SQLITE_ROW)
        plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(explain, 3))) + "\n";
    sqlite3_finalize(explain);
    sqlite3_close(db);
    if (plan.find("INDEX entries_modified (modified=?)") == std::string::npos ||
        plan.find("TEMP B-TREE") != std::string::npos)
        throw std::runtime_error("SQLite does not read the modified rows by their index:\n" + plan);
}

std::vector<std::string> ReadThroughSqlite() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(kSqlitePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string pragmas =
        "PRAGMA cache_size=-" + std::to_string(fs::file_size(kSqlitePath) / 1024 + 1024) +
        "; PRAGMA mmap_size=" + std::to_string(fs::file_size(kSqlitePath)) + "; BEGIN";
    Exec(db, pragmas.c_str());
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, kSelectModified, -1, &select, nullptr);
    std::vector<std::string> texts;
    texts.reserve(kRecords / kModifiedEvery);
    while (sqlite3_step(select) == SQLITE_ROW) {
        // Each row's text is allocated once, at its full size.
        std::string_view columns[kFields];
        size_t size = (kFields - 1) * kSep.size();
        for (int c = 0; c < kFields; ++c) {
            columns[c] = {reinterpret_cast<const char*>(sqlite3_column_text(select, c)),
                          static_cast<size_t>(sqlite3_column_bytes(select, c))};
            size += columns[c].size();
        }
        std::string text;
        text.reserve(size);
        for (int c = 0; c < kFields; ++c) {
            if (c > 0) text += kSep;
            text += columns[c];
        }
        texts.push_back(std::move(text));
    }
    sqlite3_finalize(select);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    return texts;
}

const Expected& TheExpected() {
    static const Expected expected = [] {
        Expected e = PlaceHandheldDatabase();
        PlaceSqliteDatabase(e);
        CheckSqlitePlan();
        if (ReadThroughBrasmere() != e.modified || ReadThroughSqlite() != e.modified)
            throw std::runtime_error("the two sides read different records");
        return e;
    }();
    return expected;
}

void BM_BrasmereReadModified(benchmark::State& state) {
    const size_t count = TheExpected().modified.size();
    for (auto _ : state) {
        const auto texts = ReadThroughBrasmere();
        if (texts.size() != count) throw std::runtime_error("Brasmere read a different count");
        benchmark::DoNotOptimize(texts.data());
    }
}

void BM_SqliteReadModified(benchmark::State& state) {
    const size_t count = TheExpected().modified.size();
    for (auto _ : state) {
        const auto texts = ReadThroughSqlite();
        if (texts.size() != count) throw std::runtime_error("SQLite read a different count");
        benchmark::DoNotOptimize(texts.data());
    }
}

BENCHMARK(BM_BrasmereReadModified)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SqliteReadModified)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("HORAVEL_COM_REGISTRY", (Scratch() / "registry.json").c_str(), 1);
    ::setenv(horavel::syncsuite::kDeviceVariable, kDevice.c_str(), 1);
    fs::create_directories(kDevice);
    auto exports = horavel::com::LoadLibraryExports(BRASMERE_PATH);
    if (!exports || exports.value().register_server() != 0) {
        std::fprintf(stderr, "cannot register Brasmere\n");
        return 1;
    }
    int status = 0;
    try {
        TheExpected();
        benchmark::Initialize(&argc, argv);
        horavel::bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatio("hotsync_read_modified", "BM_BrasmereReadModified",
                            "BM_SqliteReadModified");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hotsync_bench: %s\n", e.what());
        status = 1;
    }
    fs::remove_all(Scratch());
    return status;
}
