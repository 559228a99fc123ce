// Snapshots of the entries databases over the record store engine, on files in a folder of
// the test's own, with a clock the test turns.

#include "store/entry_snapshots.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "store/tests/test_data.h"

namespace horavel::store {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;

EntryRecord Entry(std::string description, int64_t hoursWorked) {
    EntryRecord e;
    e.Customer_Number = "01ACME";
    e.Project_Number = "P100";
    e.Activity_Number = "CONS";
    e.Date = DateTime::FromCivil(2026, 11, 30);
    e.Billing_Status = "1";
    e.On_Hold = "N";
    e.Rate_Overridden = "N";
    e.Reimburse = "N";
    e.Hours = {hoursWorked};
    e.Rate = {1250000};
    e.Amount = {hoursWorked * 125};
    e.Multiplier_Factor = {10000};
    e.Description = std::move(description);
    return e;
}

class EntrySnapshotsTest : public ::testing::Test {
  protected:
    static std::string MakeFolder() {
        std::string pattern = ::testing::TempDir() + "horavel-snapshots-XXXXXX";
        return mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(folder); }

    // Companies in the company list, each with these entries (none: no entries database).
    void Companies(const std::vector<std::pair<std::string, std::vector<EntryRecord>>>& list) {
        std::vector<fixtures::CompanyData> companies;
        for (const auto& [code, entries] : list) {
            companies.push_back(testdata::SmallCompany(code, code + " Ltd"));
            companies.back().entries = entries;
            if (IsSafeCompanyCode(code)) fixtures::WriteCompany(store, folder, companies.back());
        }
        fixtures::WriteCompanyList(store, folder, companies);
    }
    std::vector<EntrySnapshot> Snapshots(const std::string& company) {
        return ListSnapshots(folder, company);
    }
    std::vector<EntryRecord> Read(const EntrySnapshot& snapshot) {
        auto read = ReadSnapshot(store, snapshot);
        EXPECT_TRUE(read.ok()) << read.error().description;
        return read.ok() ? read.value() : std::vector<EntryRecord>{};
    }
    // Every file below the snapshots folder.
    std::vector<std::string> SnapshotFiles() {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& e : fs::recursive_directory_iterator(folder + "/snapshots", error)) {
            if (e.is_regular_file()) files.push_back(fs::relative(e.path(), folder).string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    RecordStore& store = RecordStore::Instance();
    std::string folder = MakeFolder();
    Databases databases{store, folder};
    SnapshotTime now = SnapshotTime(std::chrono::seconds(1'796'000'000));
    SnapshotKeeper keeper{databases, [this] { return now; }};
};

TEST_F(EntrySnapshotsTest, EachCompanyWithEntriesGetsAWholeCopyNamedByCompanyAndTime) {
    const std::vector<EntryRecord> abc = {Entry("Kick-off", 25000), Entry("Review", 10000)};
    Companies({{"ABC", abc}, {"XYZ", {}}, {"EMPTY", {}}});
    fixtures::WriteEntries(store, folder, "EMPTY", {});
    now = SnapshotTime(std::chrono::milliseconds(1'796'000'000'123));

    ASSERT_TRUE(keeper.TakeAll().ok());

    // XYZ has no entries database, EMPTY an empty one: neither is kept.
    EXPECT_EQ(SnapshotFiles(),
              (std::vector<std::string>{"snapshots/ABC/20261130-005320-123.pdb",
                                        "snapshots/ABC/20261130-005320-123.summary"}));
    const auto snapshots = Snapshots("ABC");
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].taken, now);
    EXPECT_EQ(Read(snapshots[0]), abc);
}

// Every entries database of the data folder that holds an entry is kept, whatever the
// company list says: a company missing from it, a list that is damaged, or no list at all.
TEST_F(EntrySnapshotsTest, EveryEntriesDatabaseIsKeptWhateverTheCompanyList) {
    const std::vector<EntryRecord> abc = {Entry("Kick-off", 25000)};
    const std::vector<EntryRecord> gone = {Entry("Unlisted", 10000), Entry("Unlisted", 20000)};
    struct Case {
        const char* what;
        std::function<void()> spoilList;
    };
    const Case cases[] = {
        {"company missing from the list", [] {}},
        {"list damaged",
         [&] {
             std::ofstream(folder + "/Company-Hrvl.pdb", std::ios::binary | std::ios::trunc)
                 << "not a database";
         }},
        {"no list", [&] { fs::remove(folder + "/Company-Hrvl.pdb"); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        fs::create_directory(folder);
        Companies({{"ABC", abc}});
        fixtures::WriteEntries(store, folder, "GONE", gone);
        c.spoilList();
        now += hours(1);

        ASSERT_TRUE(keeper.TakeAll().ok()) << c.what;

        ASSERT_EQ(Snapshots("ABC").size(), 1u) << c.what;
        EXPECT_EQ(Read(Snapshots("ABC")[0]), abc) << c.what;
        ASSERT_EQ(Snapshots("GONE").size(), 1u) << c.what;
        EXPECT_EQ(Read(Snapshots("GONE")[0]), gone) << c.what;
    }
}

// Each snapshot's summary: the company's sync option when it was taken and the totals of its
// entries, read without opening the snapshot.
TEST_F(EntrySnapshotsTest, EachSnapshotRecordsItsSyncOptionAndTotals) {
    auto abc = testdata::SmallCompany("ABC", "ABC Ltd");
    abc.entries = {Entry("Kick-off", 25000), Entry("Credit", -10000)};
    abc.options.fields[13] = "0";
    fixtures::WriteCompanyList(store, folder, {abc});
    fixtures::WriteCompany(store, folder, abc);
    ASSERT_TRUE(keeper.TakeAll().ok());

    const auto snapshots = Snapshots("ABC");
    ASSERT_EQ(snapshots.size(), 1u);
    // The database is held open elsewhere: the summary is read all the same.
    const Handle held = store.Open(1, snapshots[0].path, 0, 0, 0, 0, 3);
    ASSERT_NE(held, 0);
    const auto summary = SummarizeSnapshot(store, snapshots[0]);
    store.Close(held);
    ASSERT_TRUE(summary.ok()) << summary.error().description;
    EXPECT_EQ(summary.value().syncOption, std::optional<std::string>("0"));
    EXPECT_EQ(summary.value().entries, 2);
    EXPECT_EQ(summary.value().hours.ticks, 15000);
    EXPECT_EQ(summary.value().amount.ticks, 15000 * 125);
    EXPECT_EQ(summary.value().fileBytes, fs::file_size(snapshots[0].path + ".pdb"));
}

// Snapshots written before summaries were kept, and summaries that are damaged: the totals
// come from the database itself and the sync option is not known. A database that is not the
// size its summary says is damaged.
TEST_F(EntrySnapshotsTest, ASnapshotWithoutAUsableSummaryIsSummarizedFromItsEntries) {
    const std::vector<EntryRecord> abc = {Entry("Kick-off", 25000), Entry("Review", 10000)};
    Companies({{"ABC", abc}});
    ASSERT_TRUE(keeper.TakeAll().ok());
    const EntrySnapshot snapshot = Snapshots("ABC")[0];
    const std::string summaryPath = snapshot.path + ".summary";
    const std::string written = [&] {
        std::ifstream in(summaryPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_TRUE(ParseSummary(written).has_value()) << written;
    const std::string big(5000, 'x');
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"older form: no summary", std::nullopt},
        {"empty", ""},
        {"another form", "horavel-snapshot-summary 2\n" + written.substr(written.find('\n') + 1)},
        {"cut short", written.substr(0, written.size() - 3)},
        {"too long", big},
    };
    for (const auto& [what, content] : cases) {
        fs::remove(summaryPath);
        if (content) std::ofstream(summaryPath, std::ios::binary) << *content;
        const auto summary = SummarizeSnapshot(store, snapshot);
        ASSERT_TRUE(summary.ok()) << what;
        EXPECT_EQ(summary.value().syncOption, std::nullopt) << what;
        EXPECT_EQ(summary.value().entries, 2) << what;
        EXPECT_EQ(summary.value().hours.ticks, 35000) << what;
        EXPECT_EQ(Read(snapshot), abc) << what;
    }

    // The whole summary back, and the database cut short behind it.
    std::ofstream(summaryPath, std::ios::binary | std::ios::trunc) << written;
    ASSERT_TRUE(SummarizeSnapshot(store, snapshot).ok());
    fs::resize_file(snapshot.path + ".pdb", fs::file_size(snapshot.path + ".pdb") - 1);
    EXPECT_FALSE(SummarizeSnapshot(store, snapshot).ok());
}

TEST(SnapshotSummaryTest, ReadsBackWhatItWroteAndNothingElse) {
    const SnapshotSummary known{std::string("1\n=x"), 60000, {-12345}, {987654321}, 1u << 30};
    const SnapshotSummary unknown{std::nullopt, 0, {}, {}, 0};
    const SnapshotSummary empty{std::string(), 1, {1}, {1}, 1};
    for (const SnapshotSummary& s : {known, unknown, empty}) {
        EXPECT_EQ(ParseSummary(FormatSummary(s)), s) << FormatSummary(s);
    }
    const std::string good = FormatSummary(known);
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::pair<const char*, std::string> damaged[] = {
        {"no last line end", good.substr(0, good.size() - 1)},
        {"more after", good + "x\n"},
        {"odd hex", replaced("option=310A3D78", "option=310A3D7")},
        {"not hex", replaced("option=310A3D78", "option=310a3d78")},
        {"negative count", replaced("entries=60000", "entries=-1")},
        {"not a number", replaced("hours=-12345", "hours=12a")},
        {"too large", replaced("amount=987654321", "amount=99999999999999999999")},
        {"empty number", replaced("bytes=1073741824", "bytes=")},
        {"keys swapped", replaced("entries=60000\nhours=-12345", "hours=-12345\nentries=60000")},
        {"blank before =", replaced("entries=", "entries =")},
    };
    for (const auto& [what, text] : damaged) EXPECT_EQ(ParseSummary(text), std::nullopt) << what;
}

TEST_F(EntrySnapshotsTest, OddCompanyCodesStayInsideTheSnapshotsFolder) {
    // Codes the store accepts but a file name should not carry as they are, and codes the
    // store refuses (they have no entries database at all).
    const std::vector<EntryRecord> one = {Entry("x", 10000)};
    Companies({{"A B%:*?", one}, {".hidden", one}, {"", one}, {"../EVIL", one}, {"..", one}});

    ASSERT_TRUE(keeper.TakeAll().ok());

    for (const std::string& file : SnapshotFiles()) {
        EXPECT_EQ(file.find(".."), std::string::npos) << file;
    }
    EXPECT_EQ(SnapshotFolderName("A B%:*?"), "A%20B%25%3A%2A%3F");
    EXPECT_EQ(SnapshotFolderName(".hidden"), "%2Ehidden");
    EXPECT_EQ(SnapshotFolderName(""), "%");
    for (const std::string code : {"A B%:*?", ".hidden", ""}) {
        const auto snapshots = Snapshots(code);
        ASSERT_EQ(snapshots.size(), 1u) << code;
        EXPECT_EQ(Read(snapshots[0]), one) << code;
    }
    EXPECT_TRUE(Snapshots("../EVIL").empty());
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "EVIL"));
}

TEST_F(EntrySnapshotsTest, TheLastTenAndEveryOneOfTheLastFourteenDaysAreKept) {
    Companies({{"ABC", {Entry("x", 10000)}}});
    auto times = [](int count, hours step) { return std::vector<hours>(count, step); };
    struct Case {
        const char* what;
        std::vector<hours> steps;  // the clock moves on by each before a snapshot
        size_t kept;
    };
    // One a day for 20 days: the newest 10 reach back 9 days, the last 14 days 13 more.
    // Hourly: all are younger than 14 days. After 100 idle days only the count holds.
    std::vector<hours> pause = times(12, hours(24));
    pause.push_back(hours(24 * 100));
    const Case cases[] = {{"daily", times(20, hours(24)), 15},
                          {"hourly", times(30, hours(1)), 30},
                          {"after a long pause", pause, 10}};
    for (const Case& c : cases) {
        fs::remove_all(folder + "/snapshots");
        for (const hours step : c.steps) {
            now += step;
            ASSERT_TRUE(keeper.TakeAll().ok());
        }
        const auto snapshots = Snapshots("ABC");
        EXPECT_EQ(snapshots.size(), c.kept) << c.what;
        EXPECT_EQ(snapshots.front().taken, now) << c.what;
        for (size_t i = kKeptSnapshots; i < snapshots.size(); ++i) {
            EXPECT_GE(snapshots[i].taken, now - kKeptAge) << c.what;
        }
        // Each kept snapshot has its summary, and no summary outlives its snapshot.
        size_t summaries = 0;
        for (const std::string& file : SnapshotFiles()) summaries += file.ends_with(".summary");
        EXPECT_EQ(summaries, snapshots.size()) << c.what;
    }
}

TEST_F(EntrySnapshotsTest, SnapshotsTakenInOneMillisecondEachGetTheirOwnName) {
    Companies({{"ABC", {Entry("x", 10000)}}});
    ASSERT_TRUE(keeper.TakeAll().ok());
    ASSERT_TRUE(keeper.TakeAll().ok());
    const auto snapshots = Snapshots("ABC");
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_NE(snapshots[0].path, snapshots[1].path);
}

TEST_F(EntrySnapshotsTest, ASnapshotThatCannotBeWrittenIsAnErrorNamingTheCompanyAndReason) {
    Companies({{"ABC", {Entry("x", 10000)}}});
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
        const char* reason;
    };
    rlimit unlimited{};
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    const Case cases[] = {
        {"snapshots is a file", [&] { std::ofstream(folder + "/snapshots") << "x"; },
         [&] { fs::remove(folder + "/snapshots"); }, "Not a directory"},
        // A limit on file sizes fails the write as a full disk does, even for root.
        {"out of space",
         [&] {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit tiny = unlimited;
             tiny.rlim_cur = 100;
             ::setrlimit(RLIMIT_FSIZE, &tiny);
         },
         [&] { ::setrlimit(RLIMIT_FSIZE, &unlimited); }, "File too large"},
    };
    for (const Case& c : cases) {
        c.spoil();
        const codec::Status taken = keeper.TakeAll();
        c.mend();
        ASSERT_FALSE(taken.ok()) << c.what;
        EXPECT_EQ(taken.error().source, "ABC") << c.what;
        EXPECT_NE(taken.error().description.find(c.reason), std::string::npos)
            << c.what << ": " << taken.error().description;
        EXPECT_TRUE(Snapshots("ABC").empty()) << c.what;
        for (const std::string& file : SnapshotFiles()) {
            EXPECT_EQ(file.find(".partial"), std::string::npos) << c.what << ": " << file;
        }
    }
}

TEST_F(EntrySnapshotsTest, AReadOnlyFolderRefusesTheSnapshot) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    Companies({{"ABC", {Entry("x", 10000)}}});
    fs::create_directory(folder + "/snapshots");
    fs::permissions(folder + "/snapshots", fs::perms::owner_read | fs::perms::owner_exec);
    const codec::Status taken = keeper.TakeAll();
    fs::permissions(folder + "/snapshots", fs::perms::owner_all);
    ASSERT_FALSE(taken.ok());
    EXPECT_NE(taken.error().description.find("Permission denied"), std::string::npos);
}

TEST_F(EntrySnapshotsTest, AnEntriesDatabaseInUseIsNotCopiedHalfWritten) {
    Companies({{"ABC", {Entry("x", 10000)}}});
    const Handle open = store.Open(1, folder + "/ABCEntries-Hrvl", 0, 0, 0, 0, 3);
    ASSERT_NE(open, 0);
    const codec::Status taken = keeper.TakeAll();
    store.Close(open);
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().source, "ABC");
    EXPECT_TRUE(SnapshotFiles().empty());
}

// The last entry's description cut short of its end: its figures are still in its bytes, but
// the entry is damaged, so no summary is worked out of it and nothing of the copy is left.
TEST_F(EntrySnapshotsTest, AnEntriesDatabaseWithADamagedEntryIsNotKept) {
    Companies({{"ABC", {Entry("Kick-off", 25000), Entry("Review", 10000)}}});
    const std::string entries = folder + "/ABCEntries-Hrvl.pdb";
    fs::resize_file(entries, fs::file_size(entries) - 1);
    const codec::Status taken = keeper.TakeAll();
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().source, "ABC");
    EXPECT_NE(taken.error().description.find("damaged"), std::string::npos)
        << taken.error().description;
    EXPECT_TRUE(SnapshotFiles().empty());
}

TEST_F(EntrySnapshotsTest, DamagedSnapshotsAreListedAndReadAsErrors) {
    Companies({{
        "ABC",
        {Entry("x", 10000)},
    }});
    ASSERT_TRUE(keeper.TakeAll().ok());
    const std::string good = Snapshots("ABC")[0].path + ".pdb";
    const std::string bytes = [&] {
        std::ifstream in(good, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const std::string folderOf = fs::path(good).parent_path().string();
    const std::pair<const char*, std::string> damaged[] = {
        {"20200101-000000-000.pdb", "not a database at all"},
        {"20200102-000000-000.pdb", bytes.substr(0, bytes.size() / 2)},
        {"20200103-000000-000.pdb", ""},
    };
    for (const auto& [name, content] : damaged) {
        std::ofstream(folderOf + "/" + name, std::ios::binary) << content;
    }
    // Left by a crash while writing (a partial file, a summary whose snapshot never arrived),
    // and a stranger: none is a snapshot.
    std::ofstream(folderOf + "/20200104-000000-000.pdb.partial") << bytes;
    std::ofstream(folderOf + "/20200105-000000-000.summary") << "orphan";
    std::ofstream(folderOf + "/notes.txt") << "mine";

    const auto snapshots = Snapshots("ABC");
    ASSERT_EQ(snapshots.size(), 4u);
    EXPECT_TRUE(ReadSnapshot(store, snapshots[0]).ok());
    for (size_t i = 1; i < snapshots.size(); ++i) {
        EXPECT_FALSE(ReadSnapshot(store, snapshots[i]).ok()) << snapshots[i].path;
        EXPECT_FALSE(SummarizeSnapshot(store, snapshots[i]).ok()) << snapshots[i].path;
    }

    // The next snapshot clears away the partial file, and nothing else of the folder's.
    now += hours(1);
    ASSERT_TRUE(keeper.TakeAll().ok());
    EXPECT_FALSE(fs::exists(folderOf + "/20200104-000000-000.pdb.partial"));
    EXPECT_FALSE(fs::exists(folderOf + "/20200105-000000-000.summary"));
    EXPECT_TRUE(fs::exists(folderOf + "/notes.txt"));
    EXPECT_EQ(Snapshots("ABC").size(), 5u);
}

}  // namespace
}  // namespace horavel::store
