// Pellatonlib against SQLite on the same rows: 60,000 Customers records, added in key order,
// written one commit at a time through clsPalmDatabase.WriteRecord by late binding, then
// read back with Read and ReadNext as the sync program's delimited text. Prints
// "adapter_write: ratio X" and "adapter_read: ratio X", this library's time over SQLite's.
// The members called once per row are found by name once and then reached by id, as a compiled
// sync program binds them.
//
// SQLite is set up as one would for the same job:
// - A WITHOUT ROWID table keyed by the customer key, so the key order is the table's own
//   order, as the adapter's file order is here.
// - Writing: WAL with synchronous=NORMAL and one transaction per row, the durability of the
//   adapter's batched commits (each survives the process being killed; all reach stable
//   storage when the database closes); an exclusive lock; closing is timed on both sides.
//   At its default `wal_autocheckpoint` SQLite folds its log into the database about 60 times
//   over the 60,000 rows, where the adapter folds its journal once, at close; so a second
//   peer, "adapter_write_checkpoint_at_close", sets `wal_autocheckpoint=0` and folds once, in
//   the checkpoint that closing runs. The log then grows to the whole table, which a sync
//   program's one-off load can afford.
// - Reading: each run opens its database, as the adapter does, with a page cache and memory
//   map larger than the file, an exclusive lock and one read transaction; it reads the rows
//   in key order and joins each into the same delimited text the adapter returns (the rate
//   is kept as the text it was given). An untimed run of each side comes first, and the two
//   sides' texts are checked equal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "horavel/com/create_object.h"
#include "horavel/com/variant.h"

namespace {

namespace fs = std::filesystem;
using horavel::com::MemberId;
using horavel::com::ObjectRef;
using horavel::com::Variant;

constexpr int kRecords = 60000;
const std::string kSep = "\xC5\xA0";

struct Row {
    std::string key, number, name, division, noCharge, rate;
};

// Rows in key order: the number rises with i.
Row MakeRow(int i) {
    char number[16];
    std::snprintf(number, sizeof number, "%09d", i);
    std::string key = number;
    key.resize(15, ' ');
    return {key,
            number,
            "Customer " + std::to_string(i) + " Holdings",
            std::to_string(i % 7),
            i % 13 == 0 ? "Y" : "N",
            std::to_string(50 + i % 150) + ".25"};
}

fs::path Scratch() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("adapter-bench-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

ObjectRef NewAdapter() {
    auto object = horavel::com::CreateObject("Pellatonlib.clsPalmDatabase");
    if (!object) throw std::runtime_error(object.error().description);
    return std::move(object).value();
}

Variant Call(const ObjectRef& object, std::string_view name,
             std::initializer_list<Variant> args = {}) {
    auto result = object.Call(name, args);
    if (!result) throw std::runtime_error(std::string(name) + ": " + result.error().description);
    return std::move(result).value();
}

// A member called in a loop is found by name once and then reached by id, as a compiled sync
// program binds it.
MemberId Find(const ObjectRef& object, std::string_view name) {
    auto member = object.Find(name);
    if (!member) throw std::runtime_error(std::string(name) + ": " + member.error().description);
    return member.value();
}

Variant Call(const ObjectRef& object, MemberId member, std::span<Variant> args = {}) {
    auto result = object.Call(member, args);
    if (!result) throw std::runtime_error(result.error().description);
    return std::move(result).value();
}

const std::string kAdapterPath = (Scratch() / "Customers").string();
const std::string kSqlitePath = (Scratch() / "customers.sqlite").string();

void WriteThroughAdapter() {
    ObjectRef db = NewAdapter();
    Call(db, "SetDatabaseInfo", {Variant("Hrvl"), Variant("DATA"), Variant(kAdapterPath)});
    Call(db, "DeleteDatabase");
    Call(db, "CreateDatabase",
         {Variant("S:CustomerNo+S:CustomerName+S:DivisionNo+S:No_Charge+C:Rate"), Variant(true)});
    const MemberId writeRecord = Find(db, "WriteRecord");
    for (int i = 0; i < kRecords; ++i) {
        const Row r = MakeRow(i);
        const std::string text = r.key + kSep + r.number + kSep + r.name + kSep + r.division +
                                 kSep + r.noCharge + kSep + r.rate;
        Variant args[] = {Variant(text), Variant(int32_t{0})};
        if (Call(db, writeRecord, args).lng() != 0) throw std::runtime_error("WriteRecord failed");
    }
    Call(db, "CloseDatabase");
}

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// Page cache and memory map at several times the 60,000-row file: all of it stays in memory.
constexpr int64_t kCacheBytes = 32 << 20;

sqlite3* OpenSqlite() {
    sqlite3* db = nullptr;
    if (sqlite3_open(kSqlitePath.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open");
    Exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-" +
                 std::to_string(kCacheBytes / 1024) +
                 "; PRAGMA mmap_size=" + std::to_string(kCacheBytes));
    return db;
}

// How often SQLite folds its write-ahead log into the database while writing.
enum class Checkpoints { kAutomatic, kAtCloseOnly };

void WriteThroughSqlite(Checkpoints checkpoints) {
    fs::remove(kSqlitePath);
    fs::remove(kSqlitePath + "-wal");
    fs::remove(kSqlitePath + "-shm");
    sqlite3* db = OpenSqlite();
    Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    if (checkpoints == Checkpoints::kAtCloseOnly) Exec(db, "PRAGMA wal_autocheckpoint=0;");
    Exec(db,
         "CREATE TABLE customers (key TEXT COLLATE NOCASE PRIMARY KEY, number TEXT, name TEXT,"
         " division TEXT, no_charge TEXT, rate TEXT) WITHOUT ROWID");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO customers VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < kRecords; ++i) {
        const Row r = MakeRow(i);
        sqlite3_bind_text(insert, 1, r.key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, r.number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, r.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, r.division.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, r.noCharge.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, r.rate.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error("insert failed");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// Every record as the adapter gives it: the delimited text of each, in file order.
std::vector<std::string> ReadThroughAdapter() {
    ObjectRef db = NewAdapter();
    Call(db, "SetDatabaseInfo", {Variant("Hrvl"), Variant("DATA"), Variant(kAdapterPath)});
    Call(db, "OpenDatabase");
    std::vector<std::string> texts;
    texts.reserve(kRecords);
    texts.emplace_back(Call(db, "Read").string());
    const MemberId readNext = Find(db, "ReadNext");
    const MemberId eof = Find(db, "gintEOF");
    while (true) {
        Variant next = Call(db, readNext);
        if (Call(db, eof).boolean()) break;
        texts.emplace_back(next.string());
    }
    Call(db, "CloseDatabase");
    return texts;
}

// The same texts from SQLite, in key order.
std::vector<std::string> ReadThroughSqlite() {
    sqlite3* db = OpenSqlite();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM customers ORDER BY key", -1, &select, nullptr);
    std::vector<std::string> texts;
    texts.reserve(kRecords);
    Exec(db, "BEGIN");
    while (sqlite3_step(select) == SQLITE_ROW) {
        // Each row's text is allocated once, at its full size.
        const char* columns[6];
        size_t size = 5 * kSep.size();
        for (int c = 0; c < 6; ++c) {
            columns[c] = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
            size += static_cast<size_t>(sqlite3_column_bytes(select, c));
        }
        std::string text;
        text.reserve(size);
        for (int c = 0; c < 6; ++c) {
            if (c > 0) text += kSep;
            text += columns[c];
        }
        texts.push_back(std::move(text));
    }
    Exec(db, "COMMIT");
    sqlite3_finalize(select);
    sqlite3_close(db);
    return texts;
}

void BM_AdapterWrite(benchmark::State& state) {
    for (auto _ : state) WriteThroughAdapter();
}

void BM_SqliteWrite(benchmark::State& state) {
    for (auto _ : state) WriteThroughSqlite(Checkpoints::kAutomatic);
}

void BM_SqliteWriteCheckpointAtClose(benchmark::State& state) {
    for (auto _ : state) WriteThroughSqlite(Checkpoints::kAtCloseOnly);
}

// Both databases, written once when no write benchmark has run yet (runs may come in any
// order), and what the writes left for the disk flushed untimed, so that neither side reads
// while the kernel writes back the other's file.
void EnsureWritten() {
    static const bool written = [] {
        WriteThroughAdapter();
        WriteThroughSqlite(Checkpoints::kAutomatic);
        return true;
    }();
    (void)written;
    ::sync();
}

void BM_AdapterRead(benchmark::State& state) {
    EnsureWritten();
    ReadThroughAdapter();  // the warm-up
    for (auto _ : state) {
        auto texts = ReadThroughAdapter();
        if (texts.size() != kRecords) throw std::runtime_error("adapter read too few");
        benchmark::DoNotOptimize(texts);
    }
}

void BM_SqliteRead(benchmark::State& state) {
    EnsureWritten();
    if (ReadThroughSqlite() != ReadThroughAdapter()) throw std::runtime_error("reads differ");
    for (auto _ : state) {
        auto texts = ReadThroughSqlite();
        if (texts.size() != kRecords) throw std::runtime_error("sqlite read too few");
        benchmark::DoNotOptimize(texts);
    }
}

// Each read walks what the last write left, the same records on both sides.
BENCHMARK(BM_AdapterWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SqliteWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SqliteWriteCheckpointAtClose)->Unit(benchmark::kMillisecond)->Iterations(2);
// A read changes nothing, so it is repeated for a second on each side: a few runs of 20 ms
// would leave the ratio to the machine's other work.
BENCHMARK(BM_AdapterRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SqliteRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("HORAVEL_COM_REGISTRY", (Scratch() / "registry.json").c_str(), 1);
    auto exports = horavel::com::LoadLibraryExports(PELLATONLIB_PATH);
    if (!exports || exports.value().register_server() != 0) {
        std::fprintf(stderr, "cannot register Pellatonlib\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    horavel::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("adapter_write", "BM_AdapterWrite", "BM_SqliteWrite");
    reporter.PrintRatio("adapter_write_checkpoint_at_close", "BM_AdapterWrite",
                        "BM_SqliteWriteCheckpointAtClose");
    // Reading does no I/O once the files are cached: processor time, which a shared machine
    // disturbs far less than the wall clock.
    reporter.PrintRatio("adapter_read", "BM_AdapterRead", "BM_SqliteRead",
                        horavel::bench::RatioReporter::Clock::kProcessor);
    fs::remove_all(Scratch());
    return 0;
}
