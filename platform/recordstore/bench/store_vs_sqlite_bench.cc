// The record store side by side with SQLite (WAL) on the same data: the customers layout,
// 60,000 records. Prints one line per comparison, "name: ratio X", X being the store's time
// over SQLite's (or, for open, over reading the file's bytes; for peak_memory, the peak heap
// of an open database over its file size).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "store/record_store.h"

namespace {

using horavel::codec::Currency;
using horavel::store::Durability;
using horavel::store::Handle;
using horavel::store::PackCode;
using horavel::store::RecordStore;
using horavel::store::RecordStruct;

// Heap in use, for the memory comparison.
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

}  // namespace

// The replaced operator new allocates with malloc, so free is its match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    const size_t now = liveBytes += malloc_usable_size(p);
    size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}

namespace {

constexpr int kRecords = 60000;
constexpr const char* kDefinition =
    "Key String, Number String, Name String, Division String, Flag String, Rate Currency,";

struct Customer {
    std::string key, number, name, division, flag;
    int64_t rate;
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
    c.flag = random() % 2 ? "Y" : "N";
    c.rate = static_cast<int64_t>(random() % 2000000);
    return c;
}

RecordStruct ToRecord(const Customer& c) {
    return {c.key, c.number, c.name, c.division, c.flag, Currency{c.rate}};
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

sqlite3* OpenSqlite(const std::string& path, const char* synchronous) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db), db);
    Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db);
    Check(sqlite3_exec(db, (std::string("PRAGMA synchronous=") + synchronous).c_str(), nullptr,
                       nullptr, nullptr),
          db);
    Check(sqlite3_exec(db,
                       "CREATE TABLE IF NOT EXISTS customers(key TEXT PRIMARY KEY, number TEXT, "
                       "name TEXT, division TEXT, flag TEXT, rate INTEGER)",
                       nullptr, nullptr, nullptr),
          db);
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

// Both 60,000-record databases, built once by batched commits.
void EnsureDatabases() {
    static bool built = [] {
        RecordStore& store = RecordStore::Instance();
        const Handle h =
            store.CreateDatabase(StorePath("Customers"), PackCode("DATA"), PackCode("Hrvl"));
        store.CreateTable(h, "Customers", kDefinition);
        store.SetDurability(h, Durability::kBatched);
        for (const auto& c : Shared().customers) StoreAdd(store, h, c);
        store.Close(h);
        sqlite3* db = OpenSqlite(SqlitePath("Customers"), "NORMAL");
        sqlite3_stmt* insert = Prepare(db, "INSERT INTO customers VALUES(?,?,?,?,?,?)");
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (const auto& c : Shared().customers) SqliteInsert(db, insert, c);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        return true;
    }();
    (void)built;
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
}

Customer Extra() {
    static std::mt19937 random(99);
    return MakeCustomer(Shared().nextExtra++, random);
}

// ---- commit_synced: 2,000 single-record commits, each on stable storage.
void CommitSyncedStore(benchmark::State& state) {
    CopyDatabases("Synced");
    RecordStore& store = RecordStore::Instance();
    const Handle h = store.Open(1, StorePath("Synced"), 0, 0, 0, 0, 3);
    std::vector<Customer> extra;
    for (int i = 0; i < 2000; ++i) extra.push_back(Extra());
    for (auto _ : state)
        for (const auto& c : extra) StoreAdd(store, h, c);
    store.Close(h);
}
void CommitSyncedSqlite(benchmark::State& state) {
    CopyDatabases("Synced");
    sqlite3* db = OpenSqlite(SqlitePath("Synced"), "FULL");
    sqlite3_stmt* insert = Prepare(db, "INSERT INTO customers VALUES(?,?,?,?,?,?)");
    std::vector<Customer> extra;
    for (int i = 0; i < 2000; ++i) extra.push_back(Extra());
    for (auto _ : state)
        for (const auto& c : extra) SqliteInsert(db, insert, c);  // one transaction each
    sqlite3_finalize(insert);
    sqlite3_close(db);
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
void CommitBatchedSqlite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(SqlitePath("Batched") + suffix);
        sqlite3* db = OpenSqlite(SqlitePath("Batched"), "NORMAL");
        sqlite3_stmt* insert = Prepare(db, "INSERT INTO customers VALUES(?,?,?,?,?,?)");
        state.ResumeTiming();
        for (const auto& c : Shared().customers) SqliteInsert(db, insert, c);
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
}

// ---- find: 100,000 random lookups by key, each reading the whole record.
void FindStore(benchmark::State& state) {
    EnsureDatabases();
    RecordStore& store = RecordStore::Instance();
    const Handle h = store.Open(1, StorePath("Customers"), 0, 0, 0, 0, 3);
    RecordStruct record;
    for (auto _ : state) {
        for (const int i : Shared().lookups) {
            if (!store.FindKey(h, 0, Shared().customers[i].key)) std::abort();
            store.ReadRecord(h, record);
        }
        benchmark::DoNotOptimize(record);
    }
    store.Close(h);
}
void FindSqlite(benchmark::State& state) {
    EnsureDatabases();
    sqlite3* db = OpenSqlite(SqlitePath("Customers"), "NORMAL");
    sqlite3_stmt* select = Prepare(db, "SELECT * FROM customers WHERE key = ?");
    Customer c;
    for (auto _ : state) {
        for (const int i : Shared().lookups) {
            sqlite3_bind_text(select, 1, Shared().customers[i].key.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(select) != SQLITE_ROW) std::abort();
            ReadRow(select, c);
            sqlite3_reset(select);
        }
        benchmark::DoNotOptimize(c);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}

// ---- walk: every record in key order.
void WalkStore(benchmark::State& state) {
    EnsureDatabases();
    RecordStore& store = RecordStore::Instance();
    const Handle h = store.Open(1, StorePath("Customers"), 0, 0, 0, 0, 3);
    store.OrderByField(h, 0);
    RecordStruct record;
    for (auto _ : state) {
        for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) store.ReadRecord(h, record);
        benchmark::DoNotOptimize(record);
    }
    store.Close(h);
}
// Every row of a SELECT, read into a Customer, once per iteration.
void SelectAllSqlite(benchmark::State& state, const char* sql) {
    EnsureDatabases();
    sqlite3* db = OpenSqlite(SqlitePath("Customers"), "NORMAL");
    sqlite3_stmt* select = Prepare(db, sql);
    Customer c;
    for (auto _ : state) {
        while (sqlite3_step(select) == SQLITE_ROW) ReadRow(select, c);
        sqlite3_reset(select);
        benchmark::DoNotOptimize(c);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}
void WalkSqlite(benchmark::State& state) {
    SelectAllSqlite(state, "SELECT * FROM customers ORDER BY key");
}

// ---- reorder: order by name, then key, and walk it all; each time from a fresh open.
void ReorderStore(benchmark::State& state) {
    EnsureDatabases();
    RecordStore& store = RecordStore::Instance();
    RecordStruct record;
    for (auto _ : state) {
        state.PauseTiming();
        const Handle h = store.Open(1, StorePath("Customers"), 0, 0, 0, 0, 3);
        state.ResumeTiming();
        store.OrderBy(h, "2, 0, 1");
        for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) store.ReadRecord(h, record);
        benchmark::DoNotOptimize(record);
        state.PauseTiming();
        store.Close(h);
        state.ResumeTiming();
    }
}
void ReorderSqlite(benchmark::State& state) {
    SelectAllSqlite(state, "SELECT * FROM customers ORDER BY name, key");
}

// ---- open: open the database and find one key, against reading the file's bytes.
void OpenStore(benchmark::State& state) {
    EnsureDatabases();
    RecordStore& store = RecordStore::Instance();
    const std::string& key = Shared().customers[Shared().lookups[0]].key;
    for (auto _ : state) {
        const Handle h = store.Open(1, StorePath("Customers"), 0, 0, 0, 0, 3);
        if (!store.FindKey(h, 0, key)) std::abort();
        store.Close(h);
    }
}
void OpenFloor(benchmark::State& state) {
    EnsureDatabases();
    const std::string path = StorePath("Customers") + ".pdb";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
        if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
}

// Peak heap of an open database (opened, searched, walked in key order) over its file size.
double PeakMemoryRatio() {
    EnsureDatabases();
    RecordStore& store = RecordStore::Instance();
    const size_t before = liveBytes.load();
    peakBytes = before;
    const Handle h = store.Open(1, StorePath("Customers"), 0, 0, 0, 0, 3);
    for (int i = 0; i < 100; ++i) store.FindKey(h, 0, Shared().customers[Shared().lookups[i]].key);
    store.OrderByField(h, 0);
    RecordStruct record;
    for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) store.ReadRecord(h, record);
    const size_t peak = peakBytes.load() - before;
    store.Close(h);
    return static_cast<double>(peak) /
           static_cast<double>(std::filesystem::file_size(StorePath("Customers") + ".pdb"));
}

}  // namespace

int main(int argc, char** argv) {
    const struct {
        const char* name;
        void (*store)(benchmark::State&);
        void (*peer)(benchmark::State&);
        int iterations;
    } pairs[] = {
        {"commit_synced", CommitSyncedStore, CommitSyncedSqlite, 1},
        {"commit_batched", CommitBatchedStore, CommitBatchedSqlite, 1},
        {"find", FindStore, FindSqlite, 2},
        {"walk", WalkStore, WalkSqlite, 5},
        {"reorder", ReorderStore, ReorderSqlite, 3},
        {"open", OpenStore, OpenFloor, 20},
    };
    for (const auto& pair : pairs) {
        benchmark::RegisterBenchmark((std::string(pair.name) + "/store").c_str(), pair.store)
            ->Iterations(pair.iterations)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(pair.name) + "/peer").c_str(), pair.peer)
            ->Iterations(pair.iterations)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    horavel::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& pair : pairs) {
        reporter.PrintRatio(pair.name, std::string(pair.name) + "/store",
                            std::string(pair.name) + "/peer");
    }
    std::printf("peak_memory: ratio %.2f\n", PeakMemoryRatio());
    std::filesystem::remove_all(Shared().folder);
    benchmark::Shutdown();
    return 0;
}
