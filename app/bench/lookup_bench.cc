// Opening the lookup over 65,000 customers by name and typing 20 searches into it: the
// lookup's own rules over the record store, against SQLite answering the same questions.
//
// Ours: the lookup opens by name (OrderBy "2, 0, 1", RecordCount, the first page of 11 rows)
// and searches 20 texts, each FindKey on the name and a page read from the found record.
// SQLite: a WITHOUT ROWID table keyed like ours (the padded customer key), an index on the
// name in the same order (letters folded to upper case: COLLATE NOCASE, then the key, as our
// order's next field) kept in the file, a page cache and memory map as large as the file and
// an exclusive lock, the read loop in one transaction; it answers COUNT(*), the first page (ORDER
// BY name LIMIT 11) and one range query `name >= text ORDER BY name LIMIT 11` per search. Both
// sides turn their 11 rows into the same three text columns; the results are checked equal before
// timing.
//
// lookup_first_open: the lookup's first opening in a process (the orders the store keeps in
// memory cleared before each) + count + first page + 20 searches, against a new SQLite
// connection over a file that already holds the name index, as a database built for this
// lookup keeps it: the statements prepared, the pages read in from the page cache, the same
// queries. The store's order by name comes from the file an earlier session kept beside the
// database (kept_orders_file.h) -- as the program's first lookup after a synchronisation
// leaves it -- read, checked against the database file and each order checked to be a
// permutation of its records inside the timing. The fixture makes that earlier session once,
// before any timing, as SQLite's index is made once. lookup_reopen: the lookup opened again over
// the database closed and reopened, as the program does at each reload of its list, + 20 searches,
// against the queries alone on a connection that has run them before. Opening the database file
// (ours) and the connection (SQLite) are outside the timing on both sides; both files are on the
// disk and in the page cache before anything is timed. Ratios are processor time, ours over
// SQLite's, below 1.0 when ours is the faster; processor time, because the machines this runs on
// are shared.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/rules/lookup.h"
#include "bench/ratio_reporter.h"
#include "bench/sqlite_check.h"
#include "order_cache.h"
#include "store/catalogue.h"
#include "store/fixtures/company_writer.h"

namespace {

namespace store = horavel::store;
namespace app = horavel::app;

constexpr int kCustomers = 65000;
constexpr int kSearches = 20;

// Binds the page as the grid's model does (the rules own it) and keeps the selected row.
class PageView : public app::LookupView {
  public:
    const app::LookupPage* page = nullptr;
    int selected = -1;
    void Bind(app::LookupEvents*) override {}
    void SetCaption(const std::string&) override {}
    void SetSearchText(const std::string&) override {}
    void SetSearchLength(int) override {}
    void SetChoices(const std::vector<std::string>&, int) override {}
    void ShowPage(const app::LookupPage& p, const std::vector<int>&) override { page = &p; }
    void SelectRow(int row) override { selected = row; }
    void SetScrollBar(bool, int, int, int) override {}
    void SetStatusPanel(int, const std::string&) override {}
    void Focus(std::string_view) override {}
    void Close() override {}
};

using Page = std::vector<std::vector<std::string>>;

using horavel::bench::CheckSqlite;

void Exec(sqlite3* db, const char* sql) {
    CheckSqlite(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// One SQLite connection with the lookup's three statements.
struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* firstPage = nullptr;
    sqlite3_stmt* range = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        for (sqlite3_stmt* st : {count, firstPage, range}) sqlite3_finalize(st);
        sqlite3_close(db);
    }
};

struct Fixture {
    std::string folder;
    std::string customersPath;
    std::string sqlitePath;
    store::fixtures::CompanyData company;
    std::vector<std::string> searches;
};

std::string Name(uint32_t& seed, int i) {
    static const char* kWords[] = {"Acme",    "bolt",    "Cedar",  "delta", "Elm",
                                   "Forge",   "granite", "Harbor", "iron",  "Juniper",
                                   "Kestrel", "lumen",   "Maple",  "north", "Oak",
                                   "Pine",    "quarry",  "Ridge",  "Stone", "timber"};
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    std::string name = kWords[next() % 20];
    name += ' ';
    name += kWords[next() % 20];
    name += ' ';
    for (int k = 0; k < 4; ++k) name += static_cast<char>('a' + next() % 26);
    return name + " " + std::to_string(i);  // unique, whatever the letters
}

Fixture& TheFixture() {
    static std::unique_ptr<Fixture> f;
    if (f) return *f;
    f = std::make_unique<Fixture>();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "horavel-lookup-bench-XXXXXX").string();
    f->folder = mkdtemp(pattern.data());
    auto& c = f->company;
    c.code = "BEN";
    c.name = "Bench Company";
    c.options = store::fixtures::TypicalOptions();
    c.employee = {"001", "Bench User", "Y", "N", "N", "3", {900000}};
    uint32_t seed = 2024;
    for (int i = 0; i < kCustomers; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "C%05d", i);
        c.customers.push_back({number, Name(seed, i), "01", "N", {1000000}});
    }
    for (int s = 0; s < kSearches; ++s) {
        const std::string& name = c.customers[(s * 7919) % kCustomers].name;
        f->searches.push_back(name.substr(0, 6 + s % 8));
    }
    auto& s = store::RecordStore::Instance();
    store::fixtures::WriteCompany(s, f->folder, c);
    f->customersPath = f->folder + "/" + *store::DatabaseName(store::Db::kCustomers, c.code);

    f->sqlitePath = f->folder + "/customers.sqlite";
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(f->sqlitePath.c_str(), &db), db, "open");
    Exec(db,
         "CREATE TABLE customers(key TEXT PRIMARY KEY, number TEXT, name TEXT, division TEXT,"
         " no_charge TEXT, rate INTEGER) WITHOUT ROWID;"
         "CREATE INDEX customers_name ON customers(name COLLATE NOCASE, key); BEGIN;");
    sqlite3_stmt* insert = nullptr;
    CheckSqlite(
        sqlite3_prepare_v2(db, "INSERT INTO customers VALUES(?,?,?,?,?,?)", -1, &insert, nullptr),
        db, "prepare insert");
    for (const auto& x : c.customers) {
        const std::string key = store::PadKey(x.number, store::kCustomerKeyWidth);
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, x.number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, x.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, x.division.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, x.noCharge.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 6, x.rate.ticks);
        CheckSqlite(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT;");
    sqlite3_close(db);
    // What was written reaches the disk before any timing, on its own, and the files' times
    // settle, as those of a customers database written by a synchronisation have when the
    // program opens it: orders of a file changed moments ago are kept under a checksum of its
    // bytes too.
    ::sync();
    std::this_thread::sleep_for(std::chrono::nanoseconds(store::CachedOrders::kSettledNs));
    // The earlier session: the customers ordered by name, the order kept beside the file.
    const store::Handle h = s.Open(1, f->customersPath, 0, 0, 0, 0, 3);
    if (h == 0 || !s.OrderBy(h, "2, 0, 1")) {
        std::fprintf(stderr, "bench: the customers do not open\n");
        std::exit(1);
    }
    s.Close(h);
    if (!std::filesystem::is_regular_file(f->customersPath + ".pdb-orders")) {
        std::fprintf(stderr, "bench: no order is kept beside the customers\n");
        std::exit(1);
    }
    return *f;
}

// A new connection to the file, set up for reading: a cache as large as the file and its
// index, one connection holding the file to itself.
std::unique_ptr<Connection> OpenSqlite(const Fixture& f) {
    auto c = std::make_unique<Connection>();
    CheckSqlite(sqlite3_open(f.sqlitePath.c_str(), &c->db), c->db, "open");
    const auto bytes = std::filesystem::file_size(f.sqlitePath);
    const std::string pragmas = "PRAGMA cache_size=-" + std::to_string(bytes / 1024 + 1024) +
                                "; PRAGMA mmap_size=" + std::to_string(bytes * 2) +
                                "; PRAGMA locking_mode=EXCLUSIVE; PRAGMA temp_store=MEMORY;";
    Exec(c->db, pragmas.c_str());
    return c;
}

void PrepareQueries(Connection& c) {
    if (c.count != nullptr) return;
    CheckSqlite(sqlite3_prepare_v2(c.db, "SELECT COUNT(*) FROM customers", -1, &c.count, nullptr),
                c.db, "count");
    CheckSqlite(sqlite3_prepare_v2(c.db,
                                   "SELECT key, number, name FROM customers"
                                   " ORDER BY name COLLATE NOCASE, key LIMIT 11",
                                   -1, &c.firstPage, nullptr),
                c.db, "first page");
    CheckSqlite(sqlite3_prepare_v2(c.db,
                                   "SELECT key, number, name FROM customers"
                                   " WHERE name >= ?1 COLLATE NOCASE"
                                   " ORDER BY name COLLATE NOCASE, key LIMIT 11",
                                   -1, &c.range, nullptr),
                c.db, "range");
}

Page Rows(sqlite3* db, sqlite3_stmt* st) {
    Page page;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < 3; ++c)
            row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        page.push_back(std::move(row));
    }
    CheckSqlite(rc, db, "step");
    sqlite3_reset(st);
    return page;
}

// SQLite's answers: the count, then the first page and one page per search.
std::pair<int, std::vector<Page>> SqliteQueries(const Fixture& f, Connection& c) {
    PrepareQueries(c);
    std::vector<Page> pages;
    Exec(c.db, "BEGIN;");
    CheckSqlite(sqlite3_step(c.count), c.db, "count");
    const int count = sqlite3_column_int(c.count, 0);
    sqlite3_reset(c.count);
    pages.push_back(Rows(c.db, c.firstPage));
    for (const std::string& text : f.searches) {
        sqlite3_bind_text(c.range, 1, text.c_str(), -1, SQLITE_STATIC);
        pages.push_back(Rows(c.db, c.range));
    }
    Exec(c.db, "COMMIT;");
    return {count, pages};
}

// The lookup's answers: the count, then the selected record's number and name after the
// opening and after each search.
struct OurAnswers {
    int count = 0;
    std::vector<std::pair<std::string, std::string>> chosen;
};

OurAnswers LookupQueries(Fixture& f, store::Handle handle) {
    PageView view;
    app::RememberedLookupBy byName;
    byName.Set(app::LookupKind::kCustomer, 1);
    app::Lookup lookup(store::RecordStore::Instance(), handle,
                       app::LookupKindFor("Customer", f.company.options),
                       {"Customer", "", false, ""}, {"001", "BEN", {}}, byName, view);
    OurAnswers answers;
    lookup.Open();
    answers.count = lookup.count();
    auto note = [&] {
        const auto& row = view.page->rows.at(view.selected);
        answers.chosen.emplace_back(row[1], row[2]);
    };
    note();
    for (const std::string& text : f.searches) {
        lookup.SearchTextChanged(text);
        note();
    }
    return answers;
}

store::Handle OpenCustomers(Fixture& f) {
    const store::Handle h = store::RecordStore::Instance().Open(1, f.customersPath, 0, 0, 0, 0, 3);
    if (h == 0) {
        std::fprintf(stderr, "bench: the customers do not open\n");
        std::exit(1);
    }
    return h;
}

// Both give the same count and land on the same customer for every search.
void CheckSame(Fixture& f) {
    static bool checked = false;
    if (checked) return;
    checked = true;
    const auto [count, pages] = SqliteQueries(f, *OpenSqlite(f));
    const store::Handle h = OpenCustomers(f);
    const OurAnswers ours = LookupQueries(f, h);
    store::RecordStore::Instance().Close(h);
    bool same = ours.count == count && ours.chosen.size() == pages.size();
    for (size_t i = 0; same && i < pages.size(); ++i)
        same = !pages[i].empty() && pages[i][0][1] == ours.chosen[i].first &&
               pages[i][0][2] == ours.chosen[i].second;
    if (!same) {
        std::fprintf(stderr, "bench: the lookup and SQLite disagree\n");
        std::exit(1);
    }
}

// Each iteration opens the customers (outside the timing), runs the lookup and closes them;
// `forget` drops the orders kept from earlier openings first.
void TimeLookups(benchmark::State& state, bool forget) {
    Fixture& f = TheFixture();
    CheckSame(f);
    for (auto _ : state) {
        state.PauseTiming();
        if (forget) store::OrderCache::Instance().Clear();
        const store::Handle h = OpenCustomers(f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(LookupQueries(f, h));
        state.PauseTiming();
        store::RecordStore::Instance().Close(h);
        state.ResumeTiming();
    }
}

void BM_LookupFirstOpen(benchmark::State& state) {
    TimeLookups(state, true);
}

// Each iteration opens a new connection (outside the timing), runs the queries, statements
// prepared, and closes it.
void BM_SqliteFirstOpen(benchmark::State& state) {
    Fixture& f = TheFixture();
    CheckSame(f);
    for (auto _ : state) {
        state.PauseTiming();
        auto connection = OpenSqlite(f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(SqliteQueries(f, *connection));
        state.PauseTiming();
        connection.reset();
        state.ResumeTiming();
    }
}

void BM_LookupReopen(benchmark::State& state) {
    // An earlier opening ordered the customers by name.
    const store::Handle h = OpenCustomers(TheFixture());
    LookupQueries(TheFixture(), h);
    store::RecordStore::Instance().Close(h);
    TimeLookups(state, false);
}

void BM_SqliteReopen(benchmark::State& state) {
    Fixture& f = TheFixture();
    CheckSame(f);
    const auto connection = OpenSqlite(f);
    SqliteQueries(f, *connection);  // the statements prepared, the pages in the cache
    for (auto _ : state) benchmark::DoNotOptimize(SqliteQueries(f, *connection));
}

BENCHMARK(BM_LookupFirstOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFirstOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupReopen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteReopen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    horavel::bench::RatioReporter reporter(horavel::bench::RatioReporter::Clock::kProcessor);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("lookup_first_open", "BM_LookupFirstOpen", "BM_SqliteFirstOpen");
    reporter.PrintRatio("lookup_reopen", "BM_LookupReopen", "BM_SqliteReopen");
    std::filesystem::remove_all(TheFixture().folder);
    benchmark::Shutdown();
    return 0;
}
