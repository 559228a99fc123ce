// Restoring entries from a snapshot and exporting them to CSV, window-free, over the record
// store engine on files in a folder of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/rules/export_entries.h"
#include "app/rules/restore_entries.h"
#include "app/tests/support/test_support.h"

namespace horavel::app {
namespace {

namespace fs = std::filesystem;
using codec::DateTime;
using store::EntryRecord;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class RestoreExportTest : public ::testing::Test {
  protected:
    // ABC with these entries, open as the entry list keeps it.
    void Open(const std::vector<EntryRecord>& entries) {
        auto abc = testing::SmallCompany("ABC", "Abbott");
        abc.options = store::fixtures::TypicalOptions();
        abc.entries = entries;
        store::fixtures::WriteCompanyList(store, folder.path(), {abc});
        store::fixtures::WriteCompany(store, folder.path(), abc);
        ASSERT_TRUE(databases.StartupOpen());
        ASSERT_TRUE(databases.OpenCompanyDatabases());
    }
    // A snapshot as the synchronisation takes it: every database closed.
    void Snapshot() {
        databases.CloseAll();
        ASSERT_TRUE(store::SnapshotKeeper(databases, [this] { return now; }).TakeAll().ok());
        ASSERT_TRUE(databases.OpenCompanyDatabases());
    }
    std::vector<EntryRecord> Sorted(std::vector<EntryRecord> entries) {
        std::sort(entries.begin(), entries.end(), [](const EntryRecord& a, const EntryRecord& b) {
            return a.Description + std::to_string(a.Hours.ticks) <
                   b.Description + std::to_string(b.Hours.ticks);
        });
        return entries;
    }
    void DeleteEntry(const std::string& description) {
        const store::Handle h = databases.handle(store::Db::kEntries);
        for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) {
            EntryRecord e;
            ASSERT_TRUE(databases.ReadEntry(e));
            if (e.Description == description) {
                ASSERT_TRUE(store.DeleteRecord(h, 2));
                return;
            }
        }
        FAIL() << description;
    }

    testing::TempFolder folder{"horavel-restore"};
    store::RecordStore& store = store::RecordStore::Instance();
    store::Databases databases{store, folder.path()};
    testing::ScriptedMessages messages;
    store::SnapshotTime now = store::SnapshotTime(std::chrono::seconds(1'796'000'000));
    const DateTime day = DateTime::FromCivil(2026, 11, 30);
    const EntryRecord kickoff =
        testing::Entry("01ACME", "P100", "CONS", day, 25000, 1250000, "Kick-off");
    const EntryRecord review =
        testing::Entry("01ACME", "P100", "CONS", day, 10000, 1250000, "Review");
    const EntryRecord mileage = testing::Entry("01BOLT", "", "MILE", day, 420000, 5800, "Drive");
};

TEST_F(RestoreExportTest, RestoreAddsBackWhatIsMissingAndNeverDuplicates) {
    // Two alike entries count as two.
    Open({kickoff, review, review, mileage});
    Snapshot();
    DeleteEntry("Kick-off");
    DeleteEntry("Review");
    // An entry changed since the snapshot is another entry: the snapshot's comes back beside
    // it, the changed one stays.
    EntryRecord changedMileage = mileage;
    changedMileage.Description = "Drive (corrected)";
    DeleteEntry("Drive");
    ASSERT_TRUE(databases.AddEntry(changedMileage));

    RestoreEntriesRules rules(databases, messages);
    ASSERT_EQ(rules.choices().size(), 1u);
    EXPECT_TRUE(rules.Restore(0));
    EXPECT_EQ(Sorted(AllEntries(databases)),
              Sorted({kickoff, review, review, mileage, changedMileage}));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"3 entries restored."});

    // Again: nothing is missing any more.
    EXPECT_FALSE(rules.Restore(0));
    EXPECT_EQ(AllEntries(databases).size(), 5u);
    EXPECT_EQ(messages.texts().back(), kNothingToRestoreMessage);

    // What was restored is on disk, with the changed bit the synchronisation uploads by.
    databases.CloseAll();
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    EXPECT_EQ(AllEntries(databases).size(), 5u);
}

TEST_F(RestoreExportTest, SnapshotsAreListedNewestFirstWithTheirTotalsAndDamagedOnesAreKept) {
    Open({kickoff, mileage});
    Snapshot();
    now += std::chrono::hours(1);
    ASSERT_TRUE(databases.AddEntry(review));
    Snapshot();
    // A third snapshot whose file was damaged afterwards.
    now += std::chrono::hours(1);
    Snapshot();
    const auto newest = store::ListSnapshots(folder.path(), "ABC").front();
    std::ofstream(newest.path + ".pdb", std::ios::binary | std::ios::trunc) << "garbage";
    DeleteEntry("Kick-off");

    RestoreEntriesRules rules(databases, messages);
    ASSERT_EQ(rules.choices().size(), 3u);
    EXPECT_TRUE(rules.choices()[0].entries == std::nullopt);
    EXPECT_NE(ChoiceText(rules.choices()[0]).find("  -  damaged"), std::string::npos);
    // 2.5 + 1 + 42 hours; 312.50 + 125 + 24.36.
    EXPECT_NE(ChoiceText(rules.choices()[1]).find("  -  3 entries, 45.50 hours, amount 461.86"),
              std::string::npos)
        << ChoiceText(rules.choices()[1]);
    EXPECT_NE(ChoiceText(rules.choices()[2]).find("  -  2 entries, 44.50 hours, amount 336.86"),
              std::string::npos)
        << ChoiceText(rules.choices()[2]);

    EXPECT_TRUE(rules.Rows(0).empty());
    EXPECT_FALSE(rules.Restore(0));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kDamagedSnapshotMessage});
    EXPECT_EQ(AllEntries(databases).size(), 2u) << "a damaged snapshot restores nothing";

    // The grid: the company's words as captions, names beside codes.
    EXPECT_EQ(rules.Captions(),
              (EntryText{"Date", "Customer", "Customer Name", "Project", "Project Name", "Activity",
                         "Activity Name", "T/E", "Billing Status", "Hours/Units", "Rate", "Amount",
                         "Description"}));
    const auto rows = rules.Rows(2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              (EntryText{"11/30/2026", "01ACME", "Acme Tooling", "P100", "Line retrofit", "CONS",
                         "Consulting", "T", "Billable", "2.50", "125.000", "312.50", "Kick-off"}));
    EXPECT_EQ(rows[1][kEntryProjectName], "");
    EXPECT_EQ(rows[1][kEntryKind], "E");
}

TEST_F(RestoreExportTest, NoCompanyOpenListsNothing) {
    RestoreEntriesRules rules(databases, messages);
    EXPECT_TRUE(rules.choices().empty());
    EXPECT_FALSE(rules.Restore(0));
    EXPECT_FALSE(ExportEntries(databases, messages, folder.path() + "/x.csv"));
    EXPECT_FALSE(fs::exists(folder.path() + "/x.csv"));
}

TEST(CsvFieldTest, QuotesOnlyWhatNeedsIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\nfeed", "\"line\nfeed\""},
        {" padded ", "\" padded \""},
        {"Zürich – café", "Zürich – café"},
    };
    for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
}

TEST_F(RestoreExportTest, ExportWritesEveryEntryAndAsksBeforeReplacing) {
    EntryRecord odd = kickoff;
    odd.Description = "Met \"Bolt & Sons\", Zürich – café\r\nsecond line";
    odd.Billing_Status = "3";
    // An eighth of an hour: its amount has a fraction of a cent, which the file keeps.
    const EntryRecord eighth =
        testing::Entry("01ACME", "P100", "CONS", day, 1250, 1250000, "Eighth");
    Open({odd, mileage, eighth});
    const std::string path = folder.path() + "/out.csv";

    ASSERT_TRUE(ExportEntries(databases, messages, path));
    EXPECT_EQ(ReadFile(path),
              "\xEF\xBB\xBF"
              "Date,Customer,Customer Name,Project,Project Name,Activity,Activity Name,T/E,"
              "Billing Status,Hours/Units,Rate,Amount,Description\r\n"
              "2026-11-30,01ACME,Acme Tooling,P100,Line retrofit,CONS,Consulting,T,Do Not Bill,"
              "2.50,125.000,312.50,\"Met \"\"Bolt & Sons\"\", Zürich – café\r\nsecond line\"\r\n"
              "2026-11-30,01BOLT,Bolt & Sons,,,MILE,Mileage,E,Billable,42.00,0.580,24.36,Drive\r\n"
              "2026-11-30,01ACME,Acme Tooling,P100,Line retrofit,CONS,Consulting,T,Billable,"
              "0.125,125.000,15.625,Eighth\r\n");

    // An existing file: No keeps it, Yes replaces it.
    std::ofstream(path, std::ios::trunc) << "mine";
    messages.answers = {Answer::kNo};
    EXPECT_FALSE(ExportEntries(databases, messages, path));
    EXPECT_EQ(ReadFile(path), "mine");
    EXPECT_EQ(messages.asked.back().text, ReplaceQuestion(path));
    EXPECT_EQ(messages.asked.back().defaultAnswer, Answer::kNo);
    messages.answers = {Answer::kYes};
    EXPECT_TRUE(ExportEntries(databases, messages, path));
    EXPECT_EQ(ReadFile(path).substr(0, 3), "\xEF\xBB\xBF");

    // A folder, and a file in a folder that is not there: told, nothing written.
    const size_t told = messages.asked.size();
    EXPECT_FALSE(ExportEntries(databases, messages, folder.path()));
    EXPECT_FALSE(ExportEntries(databases, messages, folder.path() + "/none/out.csv"));
    ASSERT_EQ(messages.asked.size(), told + 2);
    EXPECT_NE(messages.asked.back().text.find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace horavel::app
