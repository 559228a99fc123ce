// The record store side by side with SQLite on the same data: the customers layout, 60,000
// records added in shuffled key order. Prints one line per comparison, "name: ratio X", X
// being the store's time over SQLite's, or over the physical limit where that is the honest
// peer: for open, reading the file's bytes; for commit_synced_floor, writing the same commit
// bytes with one fdatasync each. peak_memory is a self-ratio: the peak heap of an open
// database over its file size. Commits are timed on
// the wall clock, as their syncs wait for the disk; the comparisons that read memory only are
// timed in processor time, which the other work of a shared machine disturbs far less.
//
// SQLite is set up as one would set it up for each job, not left at its defaults:
// - The table is WITHOUT ROWID with the key as its primary key, so a find is one descent of
//   one tree and the key order is the table's own order, as the store's key field is. The
//   key is declared COLLATE NOCASE: the store orders text by its letters in upper case, then
//   exactly, and the customer keys differ in their letters, so both orders are the same.
// - Reads: `locking_mode=EXCLUSIVE` (the store holds its database from open to close), one
//   read transaction around each read loop, `cache_size` and `mmap_size` larger than the file
//   (the store holds the whole file in memory), `temp_store=MEMORY`, and an untimed warm-up
//   that reads the table once, as the store reads its file at open.
// - Sorting: ORDER BY name COLLATE NOCASE, name, key -- the store's text collation; the sort
//   stays in memory. Each timed run sorts once on both sides (the store's from a copy it has
//   never opened, so nothing sorted before is kept); the store's open is outside the timing,
//   as SQLite's connection and warm cache are.
// - Commits: WAL. synchronous=FULL for commit_synced (each commit on stable storage when it
//   returns, like a synced handle); synchronous=NORMAL for commit_batched (each commit
//   survives the process being killed, and is on stable storage after the checkpoint that
//   closing runs, like a batched handle). Close is timed on both sides: it is where the
//   batched commits reach the disk and where the store folds its journal. At its default
//   `wal_autocheckpoint` SQLite folds its log into the database about 60 times over the
//   60,000 commits, where the store folds once, at Close; commit_batched_checkpoint_at_close
//   is SQLite with `wal_autocheckpoint=0`, folding once, in the checkpoint that closing runs.
// - commit_synced starts both sides from copies of the 60,000-record files that are on the
//   disk already (copied, then sync), so neither side's syncs write back its starting files.
// - commit_bulk: SQLite loads the 60,000 rows in one transaction, the best way it has to load
//   a table; the store makes the same 60,000 batched commits as commit_batched.
// - open_find: a cold connection (open, 1,000 finds in one read transaction, close) against
//   the store's open, the same finds, close. Each side's files are in the page cache. SQLite
//   reads a copy in `journal_mode=DELETE`: a connection that only reads then makes no log
//   file, where one in WAL would create and remove its -wal file at every open and close.
// - The open floor reads the file into a buffer that is not cleared first. The store's open
//   is followed by one find by key, which searches the key order kept from an earlier opening
//   of the same unchanged file, as finds in a reference database reopened at every reload of
//   the program's list do; the file was written seconds before, as a reference database is
//   written by a synchronisation well before the program reopens it.
// - The commit floor writes the commit bytes the store's journal receives (read back from a
//   journal before its fold) into a file already zeroed to their end and on the disk, so no
//   write allocates; one fdatasync after each. Each of its runs is paired with a run of the
//   store's commit_synced, back to back and each first in turn, and its ratio is the median
//   of the pairs' ratios: a shared disk's slow spells outlast several runs, and runs timed
//   apart may meet them on one side only.
// Before timing anything both sides are read in full and must give the same records in the
// same orders.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/heap_peak.h"
#include "bench/ratio_reporter.h"
#include "journal_format.h"
#include "order_cache.h"
#include "store/record_store.h"

namespace {

using horavel::codec::Currency;
using horavel::store::Durability;
using horavel::store::Handle;
using horavel::store::PackCode;
using horavel::store::RecordStore;
using horavel::store::RecordStruct;

constexpr int kRecords = 60000;
constexpr int kOpenFinds = 1000;
constexpr const char* kDefinition =
    "Key String, Number String, Name String, Division String, Flag String, Rate Currency,";

struct Customer {
    std::string key, number, name, division, flag;
    int64_t rate;
    bool operator==(const Customer&) const = default;
};

Customer MakeCustomer(int i, std::mt19937& random) {
    static const char* words[] = {"Acme",  "Northern", "Supply", "Garden", "Works", "Holding",
                                  "River", "Granite",  "Office", "Lumber", "Field", "Partners"};
    Customer c;
    c.division = (i % 3 == 0) ? "01" : (i % 3 == 1) ? "02" : "03";
    char number[16];
    std::snprintf(number, sizeof number, "C%07d", i);
    c.number = c.division + number;
    c.key = c.number;
    c.key.resize(15, ' ');
    c.name = std::string(words[random() % 12]) + " " + words[random() % 12] + " " +
             std::to_string(random() % 1000);
    // Some names typed in lower case, so that the sort's collation matters.
    if (random() % 4 == 0)
        for (char& ch : c.name) ch = static_cast<char>(std::tolower(static_cast<uint8_t>(ch)));
    c.flag = random() % 2 ? "Y" : "N";
    c.rate = static_cast<int64_t>(random() % 2000000);
    return c;
}

RecordStruct ToRecord(const Customer& c) {
    return {c.key, c.number, c.name, c.division, c.flag, Currency{c.rate}};
}

Customer FromRecord(const RecordStruct& r) {
    return {std::get<std::string>(r[0]), std::get<std::string>(r[1]),
            std::get<std::string>(r[2]), std::get<std::string>(r[3]),
            std::get<std::string>(r[4]), std::get<Currency>(r[5]).ticks};
}

struct Data {
    std::string folder;
    std::vector<Customer> customers;  // in the order they are added
    std::vector<int> lookups;         // indexes into customers
    int nextExtra = kRecords;         // numbers for records added by commit benchmarks
};

Data& Shared() {
    static Data data = [] {
        Data d;
        const char* base = std::getenv("HORAVEL_BENCH_DIR");
        d.folder = (std::filesystem::path(base ? base : std::filesystem::temp_directory_path()) /
                    ("hvbench-" + std::to_string(::getpid())))
                       .string();
        std::filesystem::create_directories(d.folder);
        std::mt19937 random(4242);
        for (int i = 0; i < kRecords; ++i) d.customers.push_back(MakeCustomer(i, random));
        std::shuffle(d.customers.begin(), d.customers.end(), random);
        for (int i = 0; i < 100000; ++i) d.lookups.push_back(static_cast<int>(random() % kRecords));
        return d;
    }();
    return data;
}

std::string StorePath(const std::string& name) {
    return Shared().folder + "/" + name;
}
std::string SqlitePath(const std::string& name) {
    return Shared().folder + "/" + name + ".sqlite";
}

void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

void Exec(sqlite3* db, const std::string& sql) {
    Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
}

// Page cache and memory map at twice the 60,000-record file: all of it stays in memory.
constexpr int64_t kCacheBytes = 16 << 20;

sqlite3* OpenSqlite(const std::string& path) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db), db);
    Exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-" +
                 std::to_string(kCacheBytes / 1024) +
                 "; PRAGMA mmap_size=" + std::to_string(kCacheBytes));
    return db;
}

// How often SQLite folds its write-ahead log into the database while committing.
enum class Checkpoints { kAutomatic, kAtCloseOnly };

// A connection for commits: WAL with the given synchronous level, the table made if new.
sqlite3* OpenSqliteForCommits(const std::string& path, const char* synchronous,
                              Checkpoints checkpoints = Checkpoints::kAutomatic) {
    sqlite3* db = OpenSqlite(path);
    Exec(db, std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") + synchronous);
    if (checkpoints == Checkpoints::kAtCloseOnly) Exec(db, "PRAGMA wal_autocheckpoint=0");
    Exec(db,
         "CREATE TABLE IF NOT EXISTS customers(key TEXT COLLATE NOCASE PRIMARY KEY, number TEXT,"
         " name TEXT, division TEXT, flag TEXT, rate INTEGER) WITHOUT ROWID");
    return db;
}

void SqliteInsert(sqlite3* db, sqlite3_stmt* insert, const Customer& c) {
    sqlite3_bind_text(insert, 1, c.key.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, c.number.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, c.name.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, c.division.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, c.flag.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 6, c.rate);
    Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    return statement;
}

constexpr const char* kInsert = "INSERT INTO customers VALUES(?,?,?,?,?,?)";
constexpr const char* kFind = "SELECT * FROM customers WHERE key = ?";
constexpr const char* kWalk = "SELECT * FROM customers ORDER BY key";
constexpr const char* kReorder = "SELECT * FROM customers ORDER BY name COLLATE NOCASE, name, key";

// A row read into the same shape the store fills.
void ReadRow(sqlite3_stmt* row, Customer& c) {
    c.key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    c.number = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    c.name = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
    c.division = reinterpret_cast<const char*>(sqlite3_column_text(row, 3));
    c.flag = reinterpret_cast<const char*>(sqlite3_column_text(row, 4));
    c.rate = sqlite3_column_int64(row, 5);
}

void StoreAdd(RecordStore& store, Handle h, const Customer& c) {
    store.AddRecord(h);
    store.WriteRecord(h, ToRecord(c));
    if (!store.UpdateRecord(h)) std::abort();
}

Handle OpenStore(const std::string& name) {
    return RecordStore::Instance().Open(1, StorePath(name), 0, 0, 0, 0, 3);
}

// Every record of the store in its current order, and every row of a SELECT.
std::vector<Customer> StoreRecords(Handle h) {
    RecordStore& store = RecordStore::Instance();
    std::vector<Customer> all;
    RecordStruct record;
    for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) {
        store.ReadRecord(h, record);
        all.push_back(FromRecord(record));
    }
    return all;
}
std::vector<Customer> SqliteRows(sqlite3* db, const char* sql) {
    sqlite3_stmt* select = Prepare(db, sql);
    std::vector<Customer> all;
    Customer c;
    while (sqlite3_step(select) == SQLITE_ROW) {
        ReadRow(select, c);
        all.push_back(c);
    }
    sqlite3_finalize(select);
    return all;
}

void Same(const std::vector<Customer>& ours, const std::vector<Customer>& theirs,
          const char* what) {
    if (ours.size() != kRecords || ours != theirs) {
        std::fprintf(stderr, "bench: the store and SQLite differ in %s\n", what);
        std::abort();
    }
}

// Both 60,000-record databases, built once, then read in full in both orders on both sides.
void EnsureDatabases() {
    static bool built = [] {
        RecordStore& store = RecordStore::Instance();
        const Handle h =
            store.CreateDatabase(StorePath("Customers"), PackCode("DATA"), PackCode("Hrvl"));
        store.CreateTable(h, "Customers", kDefinition);
        store.SetDurability(h, Durability::kBatched);
        for (const auto& c : Shared().customers) StoreAdd(store, h, c);
        store.Close(h);
        sqlite3* db = OpenSqliteForCommits(SqlitePath("Customers"), "NORMAL");
        sqlite3_stmt* insert = Prepare(db, kInsert);
        Exec(db, "BEGIN");
        for (const auto& c : Shared().customers) SqliteInsert(db, insert, c);
        Exec(db, "COMMIT");
        sqlite3_finalize(insert);

        const Handle r = OpenStore("Customers");
        store.OrderByField(r, 0);
        Same(StoreRecords(r), SqliteRows(db, kWalk), "the key order");
        store.OrderBy(r, "2, 0, 1");
        Same(StoreRecords(r), SqliteRows(db, kReorder), "the name order");
        store.Close(r);
        sqlite3_close(db);

        // The read copy: rollback journal, so a connection that only reads makes no log file.
        std::filesystem::copy_file(SqlitePath("Customers"), SqlitePath("Reader"));
        sqlite3* reader = OpenSqlite(SqlitePath("Reader"));
        Exec(reader, "PRAGMA journal_mode=DELETE");
        sqlite3_close(reader);

        // The database as the program meets a reference database: written a while before it
        // is opened, its key order kept from an earlier opening. While a file's times are
        // recent the store keys kept orders by a checksum of its bytes as well.
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(horavel::store::CachedOrders::kSettledNs));
        const Handle k = OpenStore("Customers");
        store.OrderByField(k, 0);
        store.Close(k);
        return true;
    }();
    (void)built;
    // What earlier benchmarks wrote goes to the disk now, untimed, rather than while either
    // side of this one is timed.
    ::sync();
}

// A copy of the 60,000-record database for a benchmark that changes it, so that the others
// all read the same records.
void CopyDatabases(const std::string& name) {
    EnsureDatabases();
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::remove(StorePath(name) + ".pdb-journal");
    std::filesystem::copy_file(StorePath("Customers") + ".pdb", StorePath(name) + ".pdb",
                               overwrite);
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(SqlitePath(name) + suffix);
    std::filesystem::copy_file(SqlitePath("Customers"), SqlitePath(name), overwrite);
    // The copies reach the disk before either side starts, so neither side's syncs write back
    // the other's starting files.
    ::sync();
}

std::vector<Customer> Extras(int count) {
    static std::mt19937 random(99);
    std::vector<Customer> extra;
    for (int i = 0; i < count; ++i) extra.push_back(MakeCustomer(Shared().nextExtra++, random));
    return extra;
}

void RemoveSqlite(const std::string& name) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(SqlitePath(name) + suffix);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- commit_synced: 2,000 single-record commits, each on stable storage, then close.
// One run on the store, in seconds on the wall clock; the copy and the open are not timed.
double TimedSyncedCommits() {
    RecordStore& store = RecordStore::Instance();
    CopyDatabases("Synced");
    const auto extra = Extras(2000);
    const Handle h = OpenStore("Synced");
    const auto start = std::chrono::steady_clock::now();
    for (const auto& c : extra) StoreAdd(store, h, c);
    store.Close(h);
    return SecondsSince(start);
}
void CommitSyncedStore(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(TimedSyncedCommits());
}
void CommitSyncedSqlite(benchmark::State& state) {
    for (auto _ : state) {
        CopyDatabases("Synced");
        const auto extra = Extras(2000);
        sqlite3* db = OpenSqliteForCommits(SqlitePath("Synced"), "FULL");
        sqlite3_stmt* insert = Prepare(db, kInsert);
        const auto start = std::chrono::steady_clock::now();
        for (const auto& c : extra) SqliteInsert(db, insert, c);  // one transaction each
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.SetIterationTime(SecondsSince(start));
    }
}

// The bytes each of 2,000 commits adds to a journal: commits like commit_synced's, made untimed
// on a copy and read back from its journal before closing folds it.
const std::vector<std::string>& SyncedCommitBytes() {
    static const std::vector<std::string> commits = [] {
        CopyDatabases("Floor");
        RecordStore& store = RecordStore::Instance();
        const Handle h = OpenStore("Floor");
        store.SetDurability(h, Durability::kBatched);
        for (const auto& c : Extras(2000)) StoreAdd(store, h, c);
        std::string journal;
        {
            std::FILE* in = std::fopen((StorePath("Floor") + ".pdb-journal").c_str(), "rb");
            char buffer[1 << 16];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
                journal.append(buffer, n);
            std::fclose(in);
        }
        store.Close(h);
        std::vector<std::string> found;
        namespace journal_format = horavel::store::journal;
        for (size_t at = journal_format::kHeaderSize; at + 4 <= journal.size();) {
            const auto* length = reinterpret_cast<const uint8_t*>(journal.data() + at);
            const size_t payload = size_t{length[0]} << 24 | size_t{length[1]} << 16 |
                                   size_t{length[2]} << 8 | length[3];
            if (payload == 0) break;
            const size_t size = journal_format::PaddedCommitSize(payload);
            found.push_back(journal.substr(at, size));
            at += size;
        }
        if (found.size() != 2000) {
            std::fprintf(stderr, "bench: the journal holds %zu commits\n", found.size());
            std::abort();
        }
        return found;
    }();
    return commits;
}

// The floor of commit_synced: the same commit bytes written one after another into a file
// that already holds zeros to their end and is on the disk, each write followed by one
// fdatasync. That is the least a commit that is on stable storage when it returns can cost:
// the journal also grows in zeroed steps ahead of its commits, and no file can skip the sync.
// One run, in seconds on the wall clock; making the zeroed file is not timed.
double TimedFloorCommits() {
    const auto& commits = SyncedCommitBytes();
    size_t total = 0;
    for (const auto& c : commits) total += c.size();
    const std::string path = StorePath("Floor") + ".bytes";
    std::filesystem::remove(path);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const std::string zeros(total, '\0');
    if (fd < 0 || ::pwrite(fd, zeros.data(), total, 0) != static_cast<ssize_t>(total) ||
        ::fsync(fd) != 0)
        std::abort();
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    off_t at = 0;
    for (const auto& c : commits) {
        if (::pwrite(fd, c.data(), c.size(), at) != static_cast<ssize_t>(c.size()) ||
            ::fdatasync(fd) != 0)
            std::abort();
        at += static_cast<off_t>(c.size());
    }
    ::close(fd);
    return SecondsSince(start);
}

// commit_synced_floor runs the store's commit_synced and the floor back to back in each
// iteration, each first in turn, and its ratio is the median of the iterations' own ratios.
// A shared disk has slow spells that outlast several runs: timed apart, one side's runs may
// fall in a spell and the other's not, and the ratio then tells of the spell, not the store.
std::vector<double>& FloorRatios() {
    static std::vector<double> ratios;
    return ratios;
}
void CommitSyncedFloor(benchmark::State& state) {
    for (auto _ : state) {
        const bool storeFirst = FloorRatios().size() % 2 == 0;
        const double before = storeFirst ? TimedSyncedCommits() : TimedFloorCommits();
        const double after = storeFirst ? TimedFloorCommits() : TimedSyncedCommits();
        const double store = storeFirst ? before : after, floor = storeFirst ? after : before;
        FloorRatios().push_back(store / floor);
        state.counters["store_ms"] = store * 1e3;
        state.SetIterationTime(floor);
    }
}

// ---- commit_batched: 60,000 single-record commits into a new database, then close.
void CommitBatchedStore(benchmark::State& state) {
    RecordStore& store = RecordStore::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        store.DeleteDatabase(StorePath("Batched"), 0, 0);
        const Handle h =
            store.CreateDatabase(StorePath("Batched"), PackCode("DATA"), PackCode("Hrvl"));
        store.CreateTable(h, "Batched", kDefinition);
        state.ResumeTiming();
        store.SetDurability(h, Durability::kBatched);
        for (const auto& c : Shared().customers) StoreAdd(store, h, c);
        store.Close(h);
    }
}
void CommitBatchedSqlite(benchmark::State& state, Checkpoints checkpoints) {
    for (auto _ : state) {
        state.PauseTiming();
        RemoveSqlite("Batched");
        sqlite3* db = OpenSqliteForCommits(SqlitePath("Batched"), "NORMAL", checkpoints);
        sqlite3_stmt* insert = Prepare(db, kInsert);
        state.ResumeTiming();
        for (const auto& c : Shared().customers) SqliteInsert(db, insert, c);
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
}

void CommitBatchedSqlite(benchmark::State& state) {
    CommitBatchedSqlite(state, Checkpoints::kAutomatic);
}
void CommitBatchedSqliteCheckpointAtClose(benchmark::State& state) {
    CommitBatchedSqlite(state, Checkpoints::kAtCloseOnly);
}

// ---- commit_bulk: SQLite's 60,000 rows in one transaction, then close.
void CommitBulkSqlite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        RemoveSqlite("Bulk");
        sqlite3* db = OpenSqliteForCommits(SqlitePath("Bulk"), "NORMAL");
        sqlite3_stmt* insert = Prepare(db, kInsert);
        state.ResumeTiming();
        Exec(db, "BEGIN");
        for (const auto& c : Shared().customers) SqliteInsert(db, insert, c);
        Exec(db, "COMMIT");
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
}

// A warm connection to the 60,000-row database: every page read once, untimed.
sqlite3* OpenWarmSqlite() {
    EnsureDatabases();
    sqlite3* db = OpenSqlite(SqlitePath("Customers"));
    Exec(db, "SELECT sum(length(name)) FROM customers");
    return db;
}

// ---- find: 100,000 random lookups by key, each reading the whole record.
void FindStore(benchmark::State& state) {
    EnsureDatabases();
    RecordStore& store = RecordStore::Instance();
    const Handle h = OpenStore("Customers");
    RecordStruct record;
    auto run = [&] {
        for (const int i : Shared().lookups) {
            if (!store.FindKey(h, 0, Shared().customers[i].key)) std::abort();
            store.ReadRecord(h, record);
        }
    };
    run();  // the warm-up
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(record);
    }
    store.Close(h);
}
void FindSqlite(benchmark::State& state) {
    sqlite3* db = OpenWarmSqlite();
    sqlite3_stmt* select = Prepare(db, kFind);
    Customer c;
    auto run = [&] {
        Exec(db, "BEGIN");
        for (const int i : Shared().lookups) {
            sqlite3_bind_text(select, 1, Shared().customers[i].key.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(select) != SQLITE_ROW) std::abort();
            ReadRow(select, c);
            sqlite3_reset(select);
        }
        Exec(db, "COMMIT");
    };
    run();
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(c);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}

// ---- walk: every record in key order.
void WalkStore(benchmark::State& state) {
    EnsureDatabases();
    RecordStore& store = RecordStore::Instance();
    const Handle h = OpenStore("Customers");
    store.OrderByField(h, 0);
    RecordStruct record;
    auto run = [&] {
        for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) store.ReadRecord(h, record);
    };
    run();
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(record);
    }
    store.Close(h);
}
// Every row of a SELECT, read into a Customer, in one read transaction per iteration.
void SelectAllSqlite(benchmark::State& state, const char* sql) {
    sqlite3* db = OpenWarmSqlite();
    sqlite3_stmt* select = Prepare(db, sql);
    Customer c;
    auto run = [&] {
        Exec(db, "BEGIN");
        while (sqlite3_step(select) == SQLITE_ROW) ReadRow(select, c);
        sqlite3_reset(select);
        Exec(db, "COMMIT");
    };
    run();
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(c);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}
void WalkSqlite(benchmark::State& state) {
    SelectAllSqlite(state, kWalk);
}

// ---- reorder: order by name, then key, and walk it all.
void ReorderStore(benchmark::State& state) {
    EnsureDatabases();
    RecordStore& store = RecordStore::Instance();
    RecordStruct record;
    int copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A copy the store has never opened, so that no order of it is kept from before.
        const std::string name = "Reorder" + std::to_string(copy++);
        std::filesystem::copy_file(StorePath("Customers") + ".pdb", StorePath(name) + ".pdb");
        const Handle h = OpenStore(name);
        state.ResumeTiming();
        store.OrderBy(h, "2, 0, 1");
        for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) store.ReadRecord(h, record);
        benchmark::DoNotOptimize(record);
        state.PauseTiming();
        store.Close(h);
        store.DeleteDatabase(StorePath(name), 0, 0);
        state.ResumeTiming();
    }
}
void ReorderSqlite(benchmark::State& state) {
    SelectAllSqlite(state, kReorder);
}

// ---- open: open the database and find one key, against reading the file's bytes.
void OpenStoreFindOne(benchmark::State& state) {
    EnsureDatabases();
    RecordStore& store = RecordStore::Instance();
    const std::string& key = Shared().customers[Shared().lookups[0]].key;
    for (auto _ : state) {
        const Handle h = OpenStore("Customers");
        if (!store.FindKey(h, 0, key)) std::abort();
        store.Close(h);
    }
}
void OpenFloor(benchmark::State& state) {
    EnsureDatabases();
    const std::string path = StorePath("Customers") + ".pdb";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        ::fstat(fd, &info);
        const auto size = static_cast<size_t>(info.st_size);
        const std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);  // not cleared
        if (::read(fd, bytes.get(), size) != static_cast<ssize_t>(size)) std::abort();
        ::close(fd);
        benchmark::DoNotOptimize(bytes.get());
    }
}

// ---- open_find: open, answer 1,000 finds, close.
void OpenFindStore(benchmark::State& state) {
    EnsureDatabases();
    RecordStore& store = RecordStore::Instance();
    RecordStruct record;
    for (auto _ : state) {
        const Handle h = OpenStore("Customers");
        for (int n = 0; n < kOpenFinds; ++n) {
            if (!store.FindKey(h, 0, Shared().customers[Shared().lookups[n]].key)) std::abort();
            store.ReadRecord(h, record);
        }
        store.Close(h);
        benchmark::DoNotOptimize(record);
    }
}
void OpenFindSqlite(benchmark::State& state) {
    EnsureDatabases();
    Customer c;
    for (auto _ : state) {
        sqlite3* db = OpenSqlite(SqlitePath("Reader"));
        sqlite3_stmt* select = Prepare(db, kFind);
        Exec(db, "BEGIN");
        for (int n = 0; n < kOpenFinds; ++n) {
            const auto& key = Shared().customers[Shared().lookups[n]].key;
            sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(select) != SQLITE_ROW) std::abort();
            ReadRow(select, c);
            sqlite3_reset(select);
        }
        Exec(db, "COMMIT");
        sqlite3_finalize(select);
        sqlite3_close(db);
        benchmark::DoNotOptimize(c);
    }
}

// Peak heap of an open database (opened, searched, walked in key order) over its file size:
// a copy never opened before, so that its key order is sorted, not recalled.
double PeakMemoryRatio() {
    EnsureDatabases();
    RecordStore& store = RecordStore::Instance();
    std::filesystem::copy_file(StorePath("Customers") + ".pdb", StorePath("Peak") + ".pdb");
    const size_t before = horavel::bench::HeapInUse();
    horavel::bench::ResetHeapPeak();
    const Handle h = OpenStore("Peak");
    for (int i = 0; i < 100; ++i) store.FindKey(h, 0, Shared().customers[Shared().lookups[i]].key);
    store.OrderByField(h, 0);
    RecordStruct record;
    for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) store.ReadRecord(h, record);
    const size_t peak = horavel::bench::HeapPeak() - before;
    store.Close(h);
    return static_cast<double>(peak) /
           static_cast<double>(std::filesystem::file_size(StorePath("Customers") + ".pdb"));
}

}  // namespace

int main(int argc, char** argv) {
    using Clock = horavel::bench::RatioReporter::Clock;
    // Each pair: the store's benchmark and the peer's. commit_bulk compares the store's batched
    // load of commit_batched with SQLite's one transaction, so it has no store run of its own;
    // nor do the second peers of commit_synced (its floor) and commit_batched (SQLite folding
    // its log once, at close).
    const struct {
        const char* name;
        void (*store)(benchmark::State&);
        void (*peer)(benchmark::State&);
        int iterations;
        const char* storeOf;
        Clock clock;
        bool manualTime = false;  // the benchmark times itself
    } pairs[] = {
        {"commit_synced", CommitSyncedStore, CommitSyncedSqlite, 1, "commit_synced", Clock::kReal,
         true},
        {"commit_synced_floor", nullptr, CommitSyncedFloor, 1, "commit_synced", Clock::kReal, true},
        {"commit_batched", CommitBatchedStore, CommitBatchedSqlite, 1, "commit_batched",
         Clock::kReal},
        {"commit_batched_checkpoint_at_close", nullptr, CommitBatchedSqliteCheckpointAtClose, 1,
         "commit_batched", Clock::kReal},
        {"commit_bulk", nullptr, CommitBulkSqlite, 1, "commit_batched", Clock::kReal},
        {"find", FindStore, FindSqlite, 2, "find", Clock::kProcessor},
        {"walk", WalkStore, WalkSqlite, 5, "walk", Clock::kProcessor},
        {"reorder", ReorderStore, ReorderSqlite, 3, "reorder", Clock::kProcessor},
        {"open", OpenStoreFindOne, OpenFloor, 1000, "open", Clock::kProcessor},
        {"open_find", OpenFindStore, OpenFindSqlite, 100, "open_find", Clock::kProcessor},
    };
    for (const auto& pair : pairs) {
        if (pair.store != nullptr) {
            auto* store = benchmark::RegisterBenchmark((std::string(pair.name) + "/store").c_str(),
                                                       pair.store)
                              ->Iterations(pair.iterations)
                              ->Unit(benchmark::kMillisecond);
            if (pair.manualTime) store->UseManualTime();
        }
        auto* peer =
            benchmark::RegisterBenchmark((std::string(pair.name) + "/peer").c_str(), pair.peer)
                ->Iterations(pair.iterations)
                ->Unit(benchmark::kMillisecond);
        if (pair.manualTime) peer->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    horavel::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& pair : pairs) {
        if (pair.peer == CommitSyncedFloor) {
            if (!FloorRatios().empty())
                std::printf("commit_synced_floor: ratio %.2f\n",
                            horavel::bench::RatioReporter::Median(FloorRatios()));
            continue;
        }
        reporter.PrintRatio(pair.name, std::string(pair.storeOf) + "/store",
                            std::string(pair.name) + "/peer", pair.clock);
    }
    std::printf(
        "peak_memory: ratio %.2f (a self-ratio, no peer: the open database's peak heap"
        " over its file's size)\n",
        PeakMemoryRatio());
    std::filesystem::remove_all(Shared().folder);
    benchmark::Shutdown();
    return 0;
}
