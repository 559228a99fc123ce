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

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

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

store::fixtures::CompanyData Company(int n) {
    store::fixtures::CompanyData c;
    c.code = std::string("CO") + static_cast<char>('A' + n);
    c.name = "Company " + c.code;
    c.options = store::fixtures::TypicalOptions();
    c.employee = {"001", "Bench User", "Y", "N", "N", "3", {900000}};
    c.customers = {{"C00001", "Customer", "01", "N", {1000000}}};
    c.activities = {{"A00001", "Activity", "N", "N", "1", {1200000}}};
    for (int i = 0; i < kEntriesPerCompany; ++i) {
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

BENCHMARK(BM_TakeSnapshots)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SystemCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    horavel::bench::RatioReporter reporter(horavel::bench::RatioReporter::Clock::kReal);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("snapshot_60k", "BM_TakeSnapshots", "BM_SystemCopy");
    benchmark::Shutdown();
    return 0;
}
