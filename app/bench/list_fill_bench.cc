// Loading the entry list: the fill routine over the record store, against SQLite answering the
// same question -- every entry joined to its customer, project and activity, formatted into the
// grid's ten text columns -- over the same data, both on files in a temporary folder.
// Prints "list_fill_10k: ratio X" and "list_fill_60k: ratio X": the fill routine's processor
// time over SQLite's, below 1.0 when the fill routine is the faster. Processor time, because
// the machines this runs on are shared and wall time there measures the neighbours. And
// "save_reload_10k: ratio X": one synced save of an entry and the list loaded again over
// 10,000 entries, on the wall clock, as the save waits for the disk. The saves go to a company
// and a SQLite file of their own, so the entries they add never reach list_fill_10k's lists,
// whichever order the runs are interleaved in.
//
// SQLite is set up as one would for the job: the customers, projects and activities are
// WITHOUT ROWID tables keyed as the program looks them up (the join is one descent of one
// tree per row), the entries a rowid table in the order they were added (the list's order);
// an exclusive lock, page cache and memory map larger than the file, and one read
// transaction around the join; both sides run once untimed before they are timed. Its save
// is one INSERT with synchronous=FULL in WAL mode: on stable storage when it returns, as the
// store's synced save is.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "app/bench/bench_company.h"
#include "app/rules/entry_list_fill.h"
#include "app/rules/formats.h"
#include "bench/ratio_reporter.h"
#include "bench/sqlite_check.h"
#include "store/fixtures/company_writer.h"

namespace {

using horavel::app::FillEntryList;
using horavel::app::FormatFixed;
using horavel::app::Recordset;
using horavel::app::Row;
using horavel::codec::Currency;
using horavel::codec::DateTime;
namespace store = horavel::store;
namespace app = horavel::app;

constexpr int kCustomers = 400;
constexpr int kProjectsPerCustomer = 3;
using horavel::bench::Code;

constexpr int kActivities = 40;

// Entry i of a company, its customer, project and activity drawn from `seed`.
store::EntryRecord MakeEntry(int i, uint32_t& seed) {
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    store::EntryRecord e;
    const int customer = static_cast<int>(next() % kCustomers);
    e.Customer_Number = Code("C", customer);
    e.Project_Number = next() % 4 == 0 ? "" : Code("P", static_cast<int>(next() % 3));
    e.Activity_Number = Code("A", static_cast<int>(next() % kActivities));
    e.Date = DateTime::FromCivil(2023, 1 + static_cast<int>(next() % 12),
                                 1 + static_cast<int>(next() % 28));
    e.Billing_Status = "1";
    e.On_Hold = e.Rate_Overridden = e.Reimburse = "N";
    e.Billing_Option = "4";
    e.Hours = {static_cast<int64_t>(next() % 100000)};
    e.Rate = {1250000};
    e.Amount = {e.Hours.ticks * e.Rate.ticks / Currency::kScale};
    e.Multiplier_Factor = {Currency::kScale};
    e.Description = "Entry " + std::to_string(i);
    return e;
}

store::fixtures::CompanyData Company(int entries) {
    store::fixtures::CompanyData c;
    c.code = "BEN";
    c.name = "Bench Company";
    c.options = store::fixtures::TypicalOptions();
    c.employee = {"001", "Bench User", "Y", "N", "N", "3", {900000}};
    for (int i = 0; i < kCustomers; ++i) {
        c.customers.push_back(
            {Code("C", i), "Customer " + std::to_string(i), "01", "N", {1000000}});
        for (int p = 0; p < kProjectsPerCustomer; ++p) {
            c.projects.push_back(
                {Code("C", i), Code("P", p), "Project " + std::to_string(i * 10 + p), {1100000}});
        }
    }
    c.activities = horavel::bench::BenchActivities(kActivities);
    uint32_t seed = 12345;
    for (int i = 0; i < entries; ++i) c.entries.push_back(MakeEntry(i, seed));
    return c;
}

using horavel::bench::CheckSqlite;

constexpr const char* kInsertEntry = "INSERT INTO entries VALUES(?,?,?,?,?,?,?,?)";

void BindEntry(sqlite3_stmt* st, int64_t id, const store::EntryRecord& e) {
    auto text = [st](int i, const std::string& s) {
        sqlite3_bind_text(st, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    };
    sqlite3_bind_int64(st, 1, id);
    text(2, e.Customer_Number), text(3, e.Project_Number), text(4, e.Activity_Number);
    sqlite3_bind_int64(st, 5, e.Date.seconds);
    sqlite3_bind_int64(st, 6, e.Hours.ticks);
    sqlite3_bind_int64(st, 7, e.Rate.ticks);
    sqlite3_bind_int64(st, 8, e.Amount.ticks);
}

// The same company in SQLite: one table per database, keyed as the program looks them up.
sqlite3* WriteSqlite(const std::string& path, const store::fixtures::CompanyData& c) {
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(path.c_str(), &db), db, "open");
    CheckSqlite(
        sqlite3_exec(db,
                     "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL;"
                     "PRAGMA synchronous=FULL; PRAGMA temp_store=MEMORY;"
                     "PRAGMA cache_size=-65536; PRAGMA mmap_size=67108864;"
                     "CREATE TABLE customers(number TEXT PRIMARY KEY, name TEXT) WITHOUT ROWID;"
                     "CREATE TABLE projects(customer TEXT, number TEXT, description TEXT,"
                     " PRIMARY KEY(customer, number)) WITHOUT ROWID;"
                     "CREATE TABLE activities(number TEXT PRIMARY KEY, description TEXT,"
                     " expense TEXT) WITHOUT ROWID;"
                     "CREATE TABLE entries(id INTEGER PRIMARY KEY, customer TEXT, project TEXT,"
                     " activity TEXT, date INTEGER, hours INTEGER, rate INTEGER, amount INTEGER);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr),
        db, "schema");
    auto insert = [db](const char* sql, auto bind) {
        sqlite3_stmt* st = nullptr;
        CheckSqlite(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
        bind(st);
        sqlite3_finalize(st);
    };
    auto text = [](sqlite3_stmt* st, int i, const std::string& s) {
        sqlite3_bind_text(st, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    };
    auto step = [db](sqlite3_stmt* st) {
        CheckSqlite(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    };
    insert("INSERT INTO customers VALUES(?,?)", [&](sqlite3_stmt* st) {
        for (const auto& x : c.customers) text(st, 1, x.number), text(st, 2, x.name), step(st);
    });
    insert("INSERT INTO projects VALUES(?,?,?)", [&](sqlite3_stmt* st) {
        for (const auto& x : c.projects) {
            text(st, 1, x.customer), text(st, 2, x.number), text(st, 3, x.description), step(st);
        }
    });
    insert("INSERT INTO activities VALUES(?,?,?)", [&](sqlite3_stmt* st) {
        for (const auto& x : c.activities) {
            text(st, 1, x.number), text(st, 2, x.description), text(st, 3, x.expense), step(st);
        }
    });
    insert(kInsertEntry, [&](sqlite3_stmt* st) {
        int64_t id = 1;
        for (const auto& e : c.entries) {
            BindEntry(st, id++, e);
            step(st);
        }
    });
    CheckSqlite(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db, "commit");
    return db;
}

std::string Column(sqlite3_stmt* st, int i) {
    const auto* t = sqlite3_column_text(st, i);
    return t == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(t));
}

// The list as SQLite answers it, formatted as the fill routine formats it.
Recordset SqliteFill(sqlite3* db, sqlite3_stmt* st, bool showTimeRates) {
    Recordset list;
    list.captions = app::Captions("Customer", "Project", "Activity");
    CheckSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const std::string project = Column(st, 3);
        const bool projectFound = sqlite3_column_type(st, 4) != SQLITE_NULL;
        const bool activityFound = sqlite3_column_type(st, 5) != SQLITE_NULL;
        const bool customerFound = sqlite3_column_type(st, 2) != SQLITE_NULL;
        const bool expense = activityFound && Column(st, 6) == "Y";
        const bool showRates = expense || showTimeRates;
        const DateTime date{sqlite3_column_int64(st, 1)};
        Row row;
        row[app::kUniqueIdHidden] = std::to_string(sqlite3_column_int64(st, 0));
        row[app::kDateHidden] = app::FormatSortableDate(date);
        row[app::kDateColumn] = app::FormatListDate(date);
        row[app::kCustomerColumn] = customerFound ? Column(st, 2) : app::kInvalidText;
        row[app::kProjectColumn] =
            project.empty() ? "" : (projectFound ? Column(st, 4) : app::kInvalidText);
        row[app::kActivityColumn] = activityFound ? Column(st, 5) : app::kInvalidText;
        row[app::kKindColumn] = expense ? "E" : "T";
        row[app::kHoursColumn] = FormatFixed(Currency{sqlite3_column_int64(st, 7)}, 2);
        row[app::kRateColumn] =
            showRates ? FormatFixed(Currency{sqlite3_column_int64(st, 8)}, 3) : "";
        row[app::kAmountColumn] =
            showRates ? FormatFixed(Currency{sqlite3_column_int64(st, 9)}, 2) : "";
        list.rows.push_back(std::move(row));
    }
    CheckSqlite(rc, db, "select");
    sqlite3_reset(st);
    CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    list.listed = static_cast<int>(list.rows.size());
    if (list.rows.empty()) list.rows.emplace_back();
    return list;
}

constexpr const char* kJoin =
    "SELECT e.id, e.date, c.name, e.project, p.description, a.description, a.expense,"
    " e.hours, e.rate, e.amount FROM entries e"
    " LEFT JOIN customers c ON c.number = e.customer"
    " LEFT JOIN projects p ON p.customer = e.customer AND p.number = e.project"
    " LEFT JOIN activities a ON a.number = e.activity ORDER BY e.id";

// One data folder and one SQLite file per size and use, built once: the save benchmarks add
// entries to their own, so that the fill benchmarks' two sides always list the same entries.
struct Fixture {
    std::string folder;
    std::unique_ptr<store::Databases> databases;
    sqlite3* sqlite = nullptr;
    sqlite3_stmt* join = nullptr;
    sqlite3_stmt* save = nullptr;
    bool showTimeRates = false;
    int64_t entries = 0;  // the number of the last entry
    // Where each side's saving stands: a repeated run goes on from there, and both sides save
    // the same entries in the same order.
    struct Saving {
        int64_t last = 0;     // the number of the last entry saved
        uint32_t seed = 777;  // for the entries saved
    };
    Saving storeSaving, sqliteSaving;
};

enum class Use { kFill, kSave };

std::map<std::pair<int, Use>, Fixture>& Fixtures() {
    static std::map<std::pair<int, Use>, Fixture> fixtures;
    return fixtures;
}

Fixture& FixtureFor(int entries, Use use) {
    auto& fixtures = Fixtures();
    auto it = fixtures.find({entries, use});
    if (it != fixtures.end()) return it->second;
    Fixture& f = fixtures[{entries, use}];
    std::string pattern =
        (std::filesystem::temp_directory_path() / "horavel-bench-XXXXXX").string();
    f.folder = mkdtemp(pattern.data());
    const auto company = Company(entries);
    auto& s = store::RecordStore::Instance();
    store::fixtures::WriteCompanyList(s, f.folder, {company});
    store::fixtures::WriteCompany(s, f.folder, company);
    f.databases = std::make_unique<store::Databases>(s, f.folder);
    if (!f.databases->StartupOpen() || !f.databases->OpenCompanyDatabases()) {
        std::fprintf(stderr, "bench: the company does not open\n");
        std::exit(1);
    }
    f.databases->LoadEmployee();
    f.sqlite = WriteSqlite(f.folder + "/bench.sqlite", company);
    CheckSqlite(sqlite3_prepare_v2(f.sqlite, kJoin, -1, &f.join, nullptr), f.sqlite, "prepare");
    CheckSqlite(sqlite3_prepare_v2(f.sqlite, kInsertEntry, -1, &f.save, nullptr), f.sqlite,
                "prepare");
    f.showTimeRates = app::ShowsTimeRates(f.databases->employee(), f.databases->options());
    f.entries = entries;
    f.storeSaving.last = f.sqliteSaving.last = entries;

    // Both answer the same question: the same rows, apart from each one's own record ids.
    auto ours = FillEntryList(*f.databases, {});
    const auto theirs = SqliteFill(f.sqlite, f.join, f.showTimeRates);
    bool same = ours && ours->rows.size() == theirs.rows.size();
    for (size_t i = 0; same && i < theirs.rows.size(); ++i) {
        for (int c = app::kDateHidden; c < app::kColumnCount; ++c) {
            same = same && ours->rows[i][c] == theirs.rows[i][c];
        }
    }
    if (!same) {
        std::fprintf(stderr, "bench: the two lists differ\n");
        std::exit(1);
    }
    return f;
}

void BM_FillRoutine(benchmark::State& state) {
    Fixture& f = FixtureFor(static_cast<int>(state.range(0)), Use::kFill);
    FillEntryList(*f.databases, {});  // the warm-up
    for (auto _ : state) {
        auto list = FillEntryList(*f.databases, {});
        benchmark::DoNotOptimize(list);
    }
}

void BM_Sqlite(benchmark::State& state) {
    Fixture& f = FixtureFor(static_cast<int>(state.range(0)), Use::kFill);
    SqliteFill(f.sqlite, f.join, f.showTimeRates);
    for (auto _ : state) {
        auto list = SqliteFill(f.sqlite, f.join, f.showTimeRates);
        benchmark::DoNotOptimize(list);
    }
}

// One entry saved, on stable storage, then the list loaded again. Each side saves the same
// entries, so both lists stay alike.
void BM_SaveReloadStore(benchmark::State& state) {
    Fixture& f = FixtureFor(static_cast<int>(state.range(0)), Use::kSave);
    Fixture::Saving& saving = f.storeSaving;
    for (auto _ : state) {
        const int64_t next = ++saving.last;
        if (!f.databases->AddEntry(MakeEntry(static_cast<int>(next), saving.seed))) std::exit(1);
        auto list = FillEntryList(*f.databases, {});
        if (!list || list->listed != next) std::exit(1);
        benchmark::DoNotOptimize(list);
    }
}

void BM_SaveReloadSqlite(benchmark::State& state) {
    Fixture& f = FixtureFor(static_cast<int>(state.range(0)), Use::kSave);
    Fixture::Saving& saving = f.sqliteSaving;
    for (auto _ : state) {
        const int64_t next = ++saving.last;
        BindEntry(f.save, next, MakeEntry(static_cast<int>(next), saving.seed));
        CheckSqlite(sqlite3_step(f.save), f.sqlite, "save");
        sqlite3_reset(f.save);
        auto list = SqliteFill(f.sqlite, f.join, f.showTimeRates);
        if (list.listed != next) std::exit(1);
        benchmark::DoNotOptimize(list);
    }
}

BENCHMARK(BM_FillRoutine)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);
// A fixed count, so both sides add the same entries to their own 10,000.
BENCHMARK(BM_SaveReloadStore)->Arg(10000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveReloadSqlite)->Arg(10000)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    horavel::bench::RatioReporter reporter(horavel::bench::RatioReporter::Clock::kProcessor);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [label, size] : {std::pair{"10k", 10000}, std::pair{"60k", 60000}}) {
        reporter.PrintRatio(std::string("list_fill_") + label,
                            "BM_FillRoutine/" + std::to_string(size),
                            "BM_Sqlite/" + std::to_string(size));
    }
    reporter.PrintRatio("save_reload_10k", "BM_SaveReloadStore/10000", "BM_SaveReloadSqlite/10000",
                        horavel::bench::RatioReporter::Clock::kReal);
    for (auto& [use, f] : Fixtures()) {
        sqlite3_finalize(f.join);
        sqlite3_close(f.sqlite);
        f.databases.reset();
        std::filesystem::remove_all(f.folder);
    }
    benchmark::Shutdown();
    return 0;
}
