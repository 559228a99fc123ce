// Building the hours summary: the scratch database dropped, rebuilt from 60,000 entries and
// read back into the summary's recordset, against SQLite answering the same question over the
// same data -- every entry joined to its activity, expense entries left out, grouped by day
// with the three hour sums by billing status and the amount, in day order -- with its answer
// put into the same recordset.
//
// SQLite is set up as one would set it up for this report: the entries keyed by their record
// id as ours are (an INTEGER PRIMARY KEY), the activities WITHOUT ROWID keyed by number, a
// page cache and a memory map larger than the file, the statement prepared once and run as one
// read transaction. Both sides read files in the same temporary folder and build the same
// recordset from their answer; ours also deletes, creates, fills and closes its scratch
// database every time, as the window does at every opening. The scratch database is never
// synced: it is deleted and rebuilt at every opening, so there is nothing on it for a sync to
// keep, and SQLite's read writes nothing either.
//
// Prints "hours_summary_60k: ratio X": our wall-clock time over SQLite's, below 1.0 when ours
// is the faster. The wall clock, because it is the one that counts whatever ours writes to
// the disk (processor time would not see a wait for a sync).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/bench/bench_company.h"
#include "app/rules/hours_summary_build.h"
#include "bench/ratio_reporter.h"
#include "bench/sqlite_check.h"
#include "store/fixtures/company_writer.h"

namespace {

using horavel::codec::Currency;
using horavel::codec::DateTime;
namespace store = horavel::store;
namespace app = horavel::app;

constexpr int kEntries = 60000;
using horavel::bench::Code;

constexpr int kActivities = 40;  // every fifth an expense activity

store::fixtures::CompanyData Company() {
    store::fixtures::CompanyData c;
    c.code = "BEN";
    c.name = "Bench Company";
    c.options = store::fixtures::TypicalOptions();
    c.employee = {"001", "Bench User", "Y", "N", "N", "3", {900000}};
    c.customers = {{Code("C", 0), "Customer", "01", "N", {1000000}}};
    c.activities = horavel::bench::BenchActivities(kActivities);
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    const DateTime first = DateTime::FromCivil(2023, 1, 1);
    for (int i = 0; i < kEntries; ++i) {
        store::EntryRecord e;
        e.Customer_Number = Code("C", 0);
        e.Activity_Number = Code("A", static_cast<int>(next() % (kActivities + 1)));  // one gone
        e.Date = {first.seconds + static_cast<int64_t>(next() % 365) * DateTime::kSecondsPerDay};
        e.Billing_Status = std::to_string(1 + next() % 3);
        e.On_Hold = e.Rate_Overridden = e.Reimburse = "N";
        e.Hours = {static_cast<int64_t>(next() % 100000)};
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
                     "CREATE TABLE activities(number TEXT PRIMARY KEY, expense TEXT)"
                     " WITHOUT ROWID;"
                     "CREATE TABLE entries(id INTEGER PRIMARY KEY, customer TEXT, project TEXT,"
                     " activity TEXT, date INTEGER, status TEXT, hours INTEGER, amount INTEGER);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr),
        db, "schema");
    sqlite3_stmt* st = nullptr;
    auto text = [&st](int i, const std::string& s) {
        sqlite3_bind_text(st, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    };
    CheckSqlite(sqlite3_prepare_v2(db, "INSERT INTO activities VALUES(?,?)", -1, &st, nullptr), db,
                "a");
    for (const auto& a : c.activities) {
        text(1, a.number), text(2, a.expense);
        CheckSqlite(sqlite3_step(st), db, "insert"), sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    CheckSqlite(
        sqlite3_prepare_v2(db, "INSERT INTO entries VALUES(?,?,?,?,?,?,?,?)", -1, &st, nullptr), db,
        "e");
    int64_t id = 1;
    for (const auto& e : c.entries) {
        sqlite3_bind_int64(st, 1, id++);
        text(2, e.Customer_Number), text(3, e.Project_Number), text(4, e.Activity_Number);
        sqlite3_bind_int64(st, 5, e.Date.seconds);
        text(6, e.Billing_Status);
        sqlite3_bind_int64(st, 7, e.Hours.ticks);
        sqlite3_bind_int64(st, 8, e.Amount.ticks);
        CheckSqlite(sqlite3_step(st), db, "insert"), sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    CheckSqlite(sqlite3_exec(db, "COMMIT; PRAGMA cache_size=-262144; PRAGMA mmap_size=268435456;",
                             nullptr, nullptr, nullptr),
                db, "commit");
    return db;
}

// Days are whole days of the date-time's seconds, all after the epoch here.
constexpr const char* kQuestion =
    "SELECT e.date / 86400 AS day,"
    " SUM(CASE WHEN e.status = '1' THEN e.hours ELSE 0 END),"
    " SUM(CASE WHEN e.status = '2' THEN e.hours ELSE 0 END),"
    " SUM(CASE WHEN e.status = '3' THEN e.hours ELSE 0 END),"
    " SUM(e.amount)"
    " FROM entries e LEFT JOIN activities a ON a.number = e.activity"
    " WHERE a.expense IS NULL OR a.expense <> 'Y'"
    " GROUP BY day ORDER BY day";

app::SummaryRecordset SqliteSummary(sqlite3* db, sqlite3_stmt* st) {
    std::vector<std::pair<uint32_t, app::DayFigures>> days;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        app::DayFigures day;
        day.date = {sqlite3_column_int64(st, 0) * DateTime::kSecondsPerDay};
        day.billable = {sqlite3_column_int64(st, 1)};
        day.noCharge = {sqlite3_column_int64(st, 2)};
        day.doNotBill = {sqlite3_column_int64(st, 3)};
        day.amount = {sqlite3_column_int64(st, 4)};
        days.emplace_back(static_cast<uint32_t>(days.size() + 1), day);
    }
    CheckSqlite(rc, db, "select");
    sqlite3_reset(st);
    return app::MakeSummaryRecordset(days);
}

struct Fixture {
    std::string folder;
    std::unique_ptr<store::Databases> databases;
    sqlite3* sqlite = nullptr;
    sqlite3_stmt* question = nullptr;

    Fixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "horavel-summary-bench-XXXXXX").string();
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

        // Both answer the same question: the same rows, apart from each one's own ids.
        const auto ours = app::BuildHoursSummary(*databases, {});
        const auto theirs = SqliteSummary(sqlite, question);
        bool same = ours && ours->rows.size() == theirs.rows.size() && !theirs.rows.empty();
        for (size_t i = 0; same && i < theirs.rows.size(); ++i) {
            for (int c = app::kSummaryDateHidden; c < app::kSummaryUniqueIdHidden; ++c) {
                same = ours->rows[i].cells[c] == theirs.rows[i].cells[c];
                if (!same) break;
            }
        }
        if (!same) {
            std::fprintf(stderr, "bench: the two summaries differ\n");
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

void BM_HoursSummary(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        auto summary = app::BuildHoursSummary(*f.databases, {});
        benchmark::DoNotOptimize(summary);
    }
}

void BM_Sqlite(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        auto summary = SqliteSummary(f.sqlite, f.question);
        benchmark::DoNotOptimize(summary);
    }
}

BENCHMARK(BM_HoursSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    horavel::bench::RatioReporter reporter(horavel::bench::RatioReporter::Clock::kReal);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("hours_summary_60k", "BM_HoursSummary", "BM_Sqlite");
    benchmark::Shutdown();
    return 0;
}
