// Opening the week sheet: one week's rows built from 60,000 entries spread over a year --
// the week's entries grouped by customer, project, activity and multiplier and by day, with
// their hours added up -- against SQLite answering the same question over the same entries.
//
// SQLite is set up as one would set it up for this question: the entries keyed by their
// record id as ours are (an INTEGER PRIMARY KEY), an index on the date that also holds the
// grouped codes and the hours, so that the week is answered from the index alone, a page
// cache and a memory map larger than the file, the statement prepared once, each answer one
// read. Its answer is put into the same rows the sheet holds. Ours finds the week in the
// store's date order, reads each of its entries whole, and also names each row's codes from
// the reference databases, as the window shows them.
//
// Prints "week_sheet_open_60k: ratio X": our processor time over SQLite's, below 1.0 when
// ours is the faster. Processor time, because the machines this runs on are shared.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "app/bench/bench_company.h"
#include "app/rules/week/week_sheet.h"
#include "bench/ratio_reporter.h"
#include "bench/sqlite_check.h"
#include "store/fixtures/company_writer.h"

namespace {

using horavel::codec::Currency;
using horavel::codec::DateTime;
namespace store = horavel::store;
namespace app = horavel::app;
using horavel::bench::Code;

constexpr int kEntries = 60000;
constexpr int kCustomers = 30;
constexpr int kActivities = 40;
const DateTime kFirstDay = DateTime::FromCivil(2023, 1, 1);
const DateTime kWeek = DateTime::FromCivil(2023, 6, 12);  // a Monday

store::fixtures::CompanyData Company() {
    store::fixtures::CompanyData c;
    c.code = "BEN";
    c.name = "Bench Company";
    c.options = store::fixtures::TypicalOptions();
    c.employee = {"001", "Bench User", "Y", "N", "N", "3", {900000}};
    for (int i = 0; i < kCustomers; ++i) {
        c.customers.push_back({Code("C", i), "Customer " + std::to_string(i), "01", "N", {}});
        c.projects.push_back({Code("C", i), Code("P", i), "Project " + std::to_string(i), {}});
    }
    c.activities = horavel::bench::BenchActivities(kActivities);
    c.multipliers = {{"01", "Overtime", {15000}}};
    uint32_t seed = 4242;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    for (int i = 0; i < kEntries; ++i) {
        store::EntryRecord e;
        const int customer = static_cast<int>(next() % kCustomers);
        e.Customer_Number = Code("C", customer);
        e.Project_Number = next() % 4 == 0 ? "" : Code("P", customer);
        e.Activity_Number = Code("A", static_cast<int>(next() % kActivities));
        e.Multiplier_Number = next() % 10 == 0 ? "01" : "";
        e.Date = {kFirstDay.seconds +
                  static_cast<int64_t>(next() % 365) * DateTime::kSecondsPerDay};
        e.Billing_Status = "1";
        e.On_Hold = e.Rate_Overridden = e.Reimburse = "N";
        e.Hours = {static_cast<int64_t>(next() % 80000 + 2500)};
        e.Rate = {1250000};
        e.Amount = {e.Hours.ticks * e.Rate.ticks / Currency::kScale};
        e.Multiplier_Factor = {Currency::kScale};
        e.Description = "Entry " + std::to_string(i);
        c.entries.push_back(std::move(e));
    }
    return c;
}

using horavel::bench::CheckSqlite;

sqlite3* WriteSqlite(const std::string& path, const store::fixtures::CompanyData& c) {
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(path.c_str(), &db), db, "open");
    CheckSqlite(
        sqlite3_exec(db,
                     "CREATE TABLE entries(id INTEGER PRIMARY KEY, customer TEXT, project TEXT,"
                     " activity TEXT, multiplier TEXT, date INTEGER, hours INTEGER);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr),
        db, "schema");
    sqlite3_stmt* st = nullptr;
    auto text = [&st](int i, const std::string& s) {
        sqlite3_bind_text(st, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    };
    CheckSqlite(
        sqlite3_prepare_v2(db, "INSERT INTO entries VALUES(?,?,?,?,?,?,?)", -1, &st, nullptr), db,
        "insert");
    int64_t id = 1;
    for (const auto& e : c.entries) {
        sqlite3_bind_int64(st, 1, id++);
        text(2, e.Customer_Number), text(3, e.Project_Number), text(4, e.Activity_Number);
        text(5, e.Multiplier_Number);
        sqlite3_bind_int64(st, 6, e.Date.seconds);
        sqlite3_bind_int64(st, 7, e.Hours.ticks);
        CheckSqlite(sqlite3_step(st), db, "insert"), sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    CheckSqlite(
        sqlite3_exec(db,
                     "COMMIT; CREATE INDEX entries_date ON entries(date, customer, project, "
                     "activity, multiplier, hours); ANALYZE;"
                     " PRAGMA cache_size=-262144; PRAGMA mmap_size=268435456;",
                     nullptr, nullptr, nullptr),
        db, "commit");
    return db;
}

constexpr const char* kQuestion =
    "SELECT customer, project, activity, multiplier, date / 86400 - ?1 / 86400 AS day,"
    " SUM(hours), COUNT(*), MIN(id)"
    " FROM entries WHERE date >= ?1 AND date < ?1 + 7 * 86400"
    " GROUP BY customer, project, activity, multiplier, day"
    " ORDER BY customer, project, activity, multiplier";

std::string Column(sqlite3_stmt* st, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return text == nullptr ? std::string() : std::string(text, sqlite3_column_bytes(st, i));
}

// SQLite's answer in the sheet's rows: a cell's sum, and its entry where it has one alone.
std::vector<app::WeekRow> SqliteWeek(sqlite3* db, sqlite3_stmt* st) {
    std::vector<app::WeekRow> rows;
    sqlite3_bind_int64(st, 1, kWeek.seconds);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        app::WeekRowKey key{Column(st, 0), Column(st, 1), Column(st, 2), Column(st, 3)};
        if (rows.empty() || !(rows.back().key == key)) {
            rows.emplace_back();
            rows.back().key = std::move(key);
        }
        app::WeekRow& row = rows.back();
        app::WeekCell& cell = row.cells.at(static_cast<size_t>(sqlite3_column_int64(st, 4)));
        cell.hours = {sqlite3_column_int64(st, 5)};
        const int64_t count = sqlite3_column_int64(st, 6);
        cell.ids.assign(static_cast<size_t>(count), 0);
        cell.ids.front() = static_cast<uint32_t>(sqlite3_column_int64(st, 7));
        row.total.ticks += cell.hours.ticks;
    }
    CheckSqlite(rc, db, "select");
    sqlite3_reset(st);
    return rows;
}

struct Fixture {
    std::string folder;
    std::unique_ptr<store::Databases> databases;
    sqlite3* sqlite = nullptr;
    sqlite3_stmt* question = nullptr;

    Fixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "horavel-week-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        const auto company = Company();
        auto& s = store::RecordStore::Instance();
        store::fixtures::WriteCompanyList(s, folder, {company});
        store::fixtures::WriteCompany(s, folder, company);
        databases = std::make_unique<store::Databases>(s, folder);
        if (!databases->StartupOpen() || !databases->OpenCompanyDatabases()) {
            std::fprintf(stderr, "bench: the company does not open\n");
            std::exit(1);
        }
        sqlite = WriteSqlite(folder + "/bench.sqlite", company);
        CheckSqlite(sqlite3_prepare_v2(sqlite, kQuestion, -1, &question, nullptr), sqlite,
                    "prepare");

        // Both give the same rows, cells, sums and counts of entries.
        app::WeekSheet sheet(*databases, kWeek, 1);
        sheet.Build();
        const auto theirs = SqliteWeek(sqlite, question);
        bool same = sheet.rows().size() == theirs.size() && theirs.size() > 50;
        for (size_t r = 0; same && r < theirs.size(); ++r) {
            same = sheet.rows()[r].key == theirs[r].key && sheet.rows()[r].total == theirs[r].total;
            for (int d = 0; same && d < app::kWeekDays; ++d) {
                const auto& a = sheet.rows()[r].cells[d];
                const auto& b = theirs[r].cells[d];
                same = a.hours == b.hours && a.ids.size() == b.ids.size();
            }
        }
        if (!same) {
            std::fprintf(stderr, "bench: the two weeks differ\n");
            std::exit(1);
        }
    }
    ~Fixture() {
        sqlite3_finalize(question);
        sqlite3_close(sqlite);
        databases.reset();
        std::filesystem::remove_all(folder);
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_WeekSheet(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        app::WeekSheet sheet(*f.databases, kWeek, 1);
        sheet.Build();
        benchmark::DoNotOptimize(sheet.rows().data());
    }
}

void BM_Sqlite(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        auto rows = SqliteWeek(f.sqlite, f.question);
        benchmark::DoNotOptimize(rows.data());
    }
}

BENCHMARK(BM_WeekSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    horavel::bench::RatioReporter reporter(horavel::bench::RatioReporter::Clock::kProcessor);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("week_sheet_open_60k", "BM_WeekSheet", "BM_Sqlite");
    benchmark::Shutdown();
    return 0;
}
