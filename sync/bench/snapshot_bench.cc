// Taking the entry snapshots before a synchronisation, against copying the same files with the
// system's copy. Three companies of 20,000 entries each (60,000 in all) on files in a
// temporary folder, every database closed, as the launcher finds them.
//
// Ours: the keeper the launcher runs -- it walks the company list, opens each entries database
// in the store (which holds it against writers and folds a left-over journal), copies the file
// and trims each company's snapshots to the bound.
// The peer: what a competent engineer would write to copy three known files durably with the
// kernel's copy: per file, copy_file_range into a new file, fsync, rename into place, fsync
// the folder -- the same durability as ours, with nothing to find out first. Both write into
// folders that exist; the copies of the previous iteration are removed outside the timing, on
// both sides.
//
// Prints "snapshot_60k: ratio X", our wall time over the peer's: the work is mostly waiting
// for the disk, which processor time does not see.
//
// Listing, as the Restore window does when it opens: one company of 60,000 entries with
// kListedSnapshots snapshots of it. Ours: the snapshots found by name and each one's summary
// read from the small file beside it; no snapshot is opened. The peer: the same summaries kept
// where a competent engineer keeping them in SQLite would keep them, one row each in a
// catalogue table keyed by company and time (WITHOUT ROWID, so the listing is one range of
// one tree), read with one prepared query in key order; the connection is opened and closed
// inside the timing, as ours reads its folder afresh each time. Prints
// "snapshot_listing_60k: ratio X" (processor time: the files are in the page cache after the
// first run on both sides) and the peak heap of one listing on each side -- ours counted
// through operator new, SQLite's through its own high-water mark plus operator new -- beside
// the peak of reading every snapshot whole, which is what listing by entries would hold.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/heap_peak.h"
#include "bench/ratio_reporter.h"
#include "store/entry_snapshots.h"
#include "store/fixtures/company_writer.h"
#include "sync/sync_launcher.h"

namespace {

namespace fs = std::filesystem;
namespace store = horavel::store;
using horavel::codec::Currency;
using horavel::codec::DateTime;

constexpr int kCompanies = 3;
constexpr int kEntriesPerCompany = 20000;
constexpr int kListedEntries = 60000;
constexpr int kListedSnapshots = 12;

store::fixtures::CompanyData Company(int n, int entries = kEntriesPerCompany) {
    store::fixtures::CompanyData c;
    c.code = std::string("CO") + static_cast<char>('A' + n);
    c.name = "Company " + c.code;
    c.options = store::fixtures::TypicalOptions();
    c.employee = {"001", "Bench User", "Y", "N", "N", "3", {900000}};
    c.customers = {{"C00001", "Customer", "01", "N", {1000000}}};
    c.activities = {{"A00001", "Activity", "N", "N", "1", {1200000}}};
    for (int i = 0; i < entries; ++i) {
        store::EntryRecord e;
        e.Customer_Number = "C00001";
        e.Project_Number = i % 4 == 0 ? "" : "P00002";
        e.Activity_Number = "A00001";
        e.Date = DateTime::FromCivil(2023, 1 + i % 12, 1 + i % 28);
        e.Billing_Status = "1";
        e.On_Hold = e.Rate_Overridden = e.Reimburse = "N";
        e.Billing_Option = "4";
        e.Hours = {(i * 7919) % 100000};
        e.Rate = {1250000};
        e.Amount = {e.Hours.ticks * e.Rate.ticks / Currency::kScale};
        e.Multiplier_Factor = {Currency::kScale};
        e.Description = "Entry " + std::to_string(i) + " of the benchmark's company";
        c.entries.push_back(std::move(e));
    }
    return c;
}

struct Fixture {
    Fixture() {
        std::string pattern = fs::temp_directory_path().string() + "/horavel-snapshot-XXXXXX";
        folder = mkdtemp(pattern.data());
        std::vector<store::fixtures::CompanyData> companies;
        for (int n = 0; n < kCompanies; ++n) companies.push_back(Company(n));
        store::fixtures::WriteCompanyList(store::RecordStore::Instance(), folder, companies);
        for (const auto& c : companies) {
            store::fixtures::WriteCompany(store::RecordStore::Instance(), folder, c);
            sources.push_back(folder + "/" + c.code + "Entries-Hrvl.pdb");
        }
        peerFolder = folder + "/copies";
        fs::create_directory(peerFolder);
    }
    ~Fixture() { fs::remove_all(folder); }

    std::string folder;
    std::string peerFolder;
    std::vector<std::string> sources;
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// Removes the files below `folder`, keeping the folders.
void RemoveFilesBelow(const std::string& folder) {
    std::error_code error;
    for (const auto& e : fs::recursive_directory_iterator(folder, error)) {
        if (e.is_regular_file()) fs::remove(e.path(), error);
    }
}

void BM_TakeSnapshots(benchmark::State& state) {
    Fixture& f = TheFixture();
    store::Databases databases(store::RecordStore::Instance(), f.folder);
    const auto keep = horavel::sync::EntrySnapshotKeeper(
        [] { return store::SnapshotTime(std::chrono::seconds(1'796'000'000)); });
    for (auto _ : state) {
        state.PauseTiming();
        RemoveFilesBelow(f.folder + "/snapshots");
        state.ResumeTiming();
        if (!keep(databases).ok()) state.SkipWithError("snapshot failed");
    }
    size_t kept = 0;
    for (int n = 0; n < kCompanies; ++n) {
        kept +=
            store::ListSnapshots(f.folder, std::string("CO") + static_cast<char>('A' + n)).size();
    }
    if (kept != kCompanies) state.SkipWithError("not every company was kept");
}

void Fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

// One file copied durably with the kernel's copy.
void CopyDurably(const std::string& source, const std::string& folder, const std::string& name) {
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) Fail("open");
    struct stat info {};
    if (::fstat(from, &info) != 0) Fail("fstat");
    const std::string temporary = folder + "/" + name + ".partial";
    const int to = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (to < 0) Fail("create");
    for (off_t done = 0; done < info.st_size;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr,
                                            static_cast<size_t>(info.st_size - done), 0);
        if (n <= 0) Fail("copy_file_range");
        done += n;
    }
    if (::fsync(to) != 0) Fail("fsync");
    ::close(to);
    ::close(from);
    if (::rename(temporary.c_str(), (folder + "/" + name).c_str()) != 0) Fail("rename");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) Fail("fsync folder");
    ::close(dir);
}

void BM_SystemCopy(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        state.PauseTiming();
        RemoveFilesBelow(f.peerFolder);
        state.ResumeTiming();
        for (const std::string& source : f.sources) {
            CopyDurably(source, f.peerFolder, fs::path(source).filename().string());
        }
    }
    for (const std::string& source : f.sources) {
        if (fs::file_size(source) !=
            fs::file_size(f.peerFolder + "/" + fs::path(source).filename().string())) {
            state.SkipWithError("copy differs");
        }
    }
}

void Check(int status, sqlite3* db) {
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

constexpr const char* kCatalogueQuery =
    "SELECT taken, option, entries, hours, amount, bytes FROM snapshots WHERE company = ?1 "
    "ORDER BY taken DESC";

// One company of 60,000 entries with its snapshots taken an hour apart, and the same
// summaries in the peer's catalogue.
struct ListingFixture {
    ListingFixture() {
        std::string pattern = fs::temp_directory_path().string() + "/horavel-listing-XXXXXX";
        folder = mkdtemp(pattern.data());
        store::RecordStore& s = store::RecordStore::Instance();
        const store::fixtures::CompanyData company = Company(25, kListedEntries);
        code = company.code;
        store::fixtures::WriteCompanyList(s, folder, {company});
        store::fixtures::WriteCompany(s, folder, company);
        store::Databases databases(s, folder);
        store::SnapshotTime now(std::chrono::seconds(1'796'000'000));
        store::SnapshotKeeper keeper(databases, [&now] { return now; });
        for (int i = 0; i < kListedSnapshots; ++i) {
            now += std::chrono::hours(1);
            if (!keeper.Take(code).ok()) Fail("snapshot");
        }
        catalogue = folder + "/catalogue.sqlite";
        sqlite3* db = nullptr;
        Check(sqlite3_open(catalogue.c_str(), &db), db);
        Check(sqlite3_exec(db,
                           "CREATE TABLE snapshots(company TEXT, taken INTEGER, option TEXT,"
                           " entries INTEGER, hours INTEGER, amount INTEGER, bytes INTEGER,"
                           " PRIMARY KEY(company, taken)) WITHOUT ROWID",
                           nullptr, nullptr, nullptr),
              db);
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db, "INSERT INTO snapshots VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1,
                                 &insert, nullptr),
              db);
        for (const store::EntrySnapshot& snapshot : store::ListSnapshots(folder, code)) {
            const auto summary = store::SummarizeSnapshot(s, snapshot);
            if (!summary.ok()) Fail("summary");
            const store::SnapshotSummary& v = summary.value();
            sqlite3_bind_text(insert, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, snapshot.taken.time_since_epoch().count());
            sqlite3_bind_text(insert, 3, v.syncOption->c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 4, v.entries);
            sqlite3_bind_int64(insert, 5, v.hours.ticks);
            sqlite3_bind_int64(insert, 6, v.amount.ticks);
            sqlite3_bind_int64(insert, 7, static_cast<sqlite3_int64>(v.fileBytes));
            Check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    ~ListingFixture() { fs::remove_all(folder); }

    std::string folder;
    std::string code;
    std::string catalogue;
};

ListingFixture& TheListing() {
    static ListingFixture fixture;
    return fixture;
}

// What the window lists of each snapshot: its time and summary.
struct Listed {
    int64_t taken;
    store::SnapshotSummary summary;
};

std::vector<Listed> ListOurs(const ListingFixture& f) {
    std::vector<Listed> listed;
    for (const store::EntrySnapshot& snapshot : store::ListSnapshots(f.folder, f.code)) {
        auto summary = store::SummarizeSnapshot(store::RecordStore::Instance(), snapshot);
        if (!summary.ok()) return {};
        listed.push_back({snapshot.taken.time_since_epoch().count(), std::move(summary).value()});
    }
    return listed;
}

std::vector<Listed> ListPeer(const ListingFixture& f) {
    std::vector<Listed> listed;
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(f.catalogue.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* query = nullptr;
    Check(sqlite3_prepare_v2(db, kCatalogueQuery, -1, &query, nullptr), db);
    sqlite3_bind_text(query, 1, f.code.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(query) == SQLITE_ROW) {
        store::SnapshotSummary summary;
        summary.syncOption = reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
        summary.entries = sqlite3_column_int64(query, 2);
        summary.hours.ticks = sqlite3_column_int64(query, 3);
        summary.amount.ticks = sqlite3_column_int64(query, 4);
        summary.fileBytes = static_cast<uint64_t>(sqlite3_column_int64(query, 5));
        listed.push_back({sqlite3_column_int64(query, 0), summary});
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return listed;
}

bool SameListing(const std::vector<Listed>& a, const std::vector<Listed>& b) {
    if (a.size() != b.size() || a.size() != kListedSnapshots) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].taken != b[i].taken || !(a[i].summary == b[i].summary) ||
            a[i].summary.entries != kListedEntries) {
            return false;
        }
    }
    return true;
}

// Times `list`; its last listing must equal the other side's.
template <typename List, typename Other>
void TimeListing(benchmark::State& state, List list, Other other) {
    const ListingFixture& f = TheListing();
    std::vector<Listed> listed;
    for (auto _ : state) {
        listed = list(f);
        benchmark::DoNotOptimize(listed.data());
    }
    if (!SameListing(listed, other(f))) state.SkipWithError("listings differ");
}

void BM_ListSnapshots(benchmark::State& state) {
    TimeListing(state, ListOurs, ListPeer);
}

void BM_ListSqliteCatalogue(benchmark::State& state) {
    TimeListing(state, ListPeer, ListOurs);
}

// Peak heap, in bytes, above what was in use before, while `work` runs: C++ allocations and
// SQLite's own.
template <typename Work>
size_t PeakHeap(Work work) {
    const size_t before = horavel::bench::HeapInUse();
    horavel::bench::ResetHeapPeak();
    sqlite3_memory_highwater(1);
    const size_t sqliteBefore = static_cast<size_t>(sqlite3_memory_used());
    work();
    const size_t sqlitePeak = static_cast<size_t>(sqlite3_memory_highwater(0)) - sqliteBefore;
    return horavel::bench::HeapPeak() - before + sqlitePeak;
}

void PrintListingPeaks() {
    const ListingFixture& f = TheListing();
    if (!SameListing(ListOurs(f), ListPeer(f))) Fail("listings differ");
    const size_t ours = PeakHeap([&] { benchmark::DoNotOptimize(ListOurs(f).size()); });
    const size_t peer = PeakHeap([&] { benchmark::DoNotOptimize(ListPeer(f).size()); });
    const size_t whole = PeakHeap([&] {
        std::vector<std::vector<store::EntryRecord>> all;
        for (const store::EntrySnapshot& snapshot : store::ListSnapshots(f.folder, f.code)) {
            auto read = store::ReadSnapshot(store::RecordStore::Instance(), snapshot);
            if (read.ok()) all.push_back(std::move(read).value());
        }
        benchmark::DoNotOptimize(all.size());
    });
    std::printf(
        "snapshot_listing_60k peak memory: ours %.1f KiB, SQLite catalogue %.1f KiB (ratio %.2f); "
        "%d snapshots read whole %.1f MiB\n",
        ours / 1024.0, peer / 1024.0, static_cast<double>(ours) / peer, kListedSnapshots,
        whole / (1024.0 * 1024.0));
}

BENCHMARK(BM_TakeSnapshots)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SystemCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListSnapshots)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListSqliteCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    horavel::bench::RatioReporter reporter(horavel::bench::RatioReporter::Clock::kReal);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("snapshot_60k", "BM_TakeSnapshots", "BM_SystemCopy");
    reporter.PrintRatio("snapshot_listing_60k", "BM_ListSnapshots", "BM_ListSqliteCatalogue",
                        horavel::bench::RatioReporter::Clock::kProcessor);
    PrintListingPeaks();
    benchmark::Shutdown();
    return 0;
}
