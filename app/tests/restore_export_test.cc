// Restoring entries from a snapshot and exporting them to CSV, window-free, over the record
// store engine on files in a folder of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/rules/export_entries.h"
#include "app/rules/restore_entries.h"
#include "app/tests/support/test_support.h"
#include "store/options_record.h"
#include "store/testing/memory_record_store.h"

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
        abc.options.fields[13] = syncOption;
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

    // The accounting system's data replaces the company's: what a restore is for.
    std::string syncOption = "2";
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

TEST_F(RestoreExportTest, RestoreOffersWhatIsMissingAndNeverDuplicates) {
    // Two alike entries count as two.
    Open({kickoff, review, review, mileage});
    Snapshot();
    DeleteEntry("Kick-off");
    DeleteEntry("Review");
    // The mileage edited since the snapshot: the snapshot's is an earlier version of it.
    EntryRecord changedMileage = mileage;
    changedMileage.Hours = {450000};
    changedMileage.Amount = {26100};
    DeleteEntry("Drive");
    ASSERT_TRUE(databases.AddEntry(changedMileage));

    RestoreEntriesRules rules(databases, messages);
    ASSERT_EQ(rules.choices().size(), 1u);
    rules.Choose(0);
    ASSERT_EQ(rules.candidates().size(), 3u);
    const std::pair<EntryRecord, bool> offered[] = {
        {kickoff, true}, {review, true}, {mileage, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rules.candidates()[i].entry, offered[i].first) << i;
        EXPECT_EQ(rules.candidates()[i].checked, offered[i].second) << i;
    }
    EXPECT_EQ(rules.candidates()[2].kind, RestoreKind::kEarlierVersion);
    EXPECT_EQ(rules.rows()[2][kCandidateState], kEarlierVersionText);
    EXPECT_EQ(rules.rows()[0][kCandidateState], kMissingText);
    EXPECT_EQ(rules.CheckedText(), "2 of 3 entries checked, 3.50 hours");
    EXPECT_EQ(Sorted(AllEntries(databases)), Sorted({review, changedMileage}))
        << "nothing is stored before Restore";

    EXPECT_TRUE(rules.Restore());
    EXPECT_EQ(Sorted(AllEntries(databases)), Sorted({kickoff, review, review, changedMileage}))
        << "the edited mileage is not counted twice";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"2 entries restored."});
    // What is left on offer is the earlier version, unchecked.
    ASSERT_EQ(rules.candidates().size(), 1u);
    EXPECT_FALSE(rules.candidates()[0].checked);

    // Again: nothing checked is missing any more, however the choice is made again.
    EXPECT_FALSE(rules.Restore());
    EXPECT_EQ(messages.texts().back(), kNothingCheckedMessage);
    const std::vector<EntryRecord> snapshot = {kickoff, review, review, mileage};
    EXPECT_EQ(RestoreMissingEntries(databases, snapshot, {kickoff, review}), 0);
    EXPECT_EQ(AllEntries(databases).size(), 4u);

    // What was restored is on disk.
    databases.CloseAll();
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    EXPECT_EQ(AllEntries(databases).size(), 4u);
}

// An entry the snapshot holds and the user deleted: offered checked only when the sync the
// snapshot was taken before did not send it to the accounting system.
TEST_F(RestoreExportTest, EntriesASyncMayHaveSentStartUnchecked) {
    struct Case {
        std::optional<std::string> option;  // nothing: the Options record is gone
        bool checked;
        const char* note;
    };
    const Case cases[] = {
        {"0", false, "taken before a sync that sent these entries to the accounting system"},
        {"1", false, "taken before a sync that sent these entries to the accounting system"},
        {"2", true, "taken before a sync that erased these entries from this computer"},
        {"3", true, "taken before a sync that did not synchronize these entries"},
        {"9", false, "taken before a sync whose option was not recorded"},
        {std::nullopt, false, "taken before a sync whose option was not recorded"},
    };
    Open({mileage});
    for (const Case& c : cases) {
        const std::string what = c.option.value_or("no Options record");
        ASSERT_TRUE(databases.AddEntry(kickoff));
        store::OptionSettings options = databases.options();
        options.fields[13] = c.option.value_or("0");
        store::WriteOptions(databases, options);
        if (!c.option) {
            // The Options record removed before the snapshot: the option is not known.
            const store::Handle h = databases.handle(store::Db::kOptions);
            store.MoveFirst(h);
            ASSERT_TRUE(store.DeleteRecord(h, 2));
        }
        now += std::chrono::hours(1);
        Snapshot();
        DeleteEntry("Kick-off");

        RestoreEntriesRules rules(databases, messages);
        rules.Choose(0);
        ASSERT_EQ(rules.candidates().size(), 1u) << what;
        EXPECT_EQ(rules.candidates()[0].checked, c.checked) << what;
        EXPECT_NE(rules.SyncNote().find(c.note), std::string::npos) << what << rules.SyncNote();
        if (!c.checked) {
            EXPECT_FALSE(rules.Restore()) << what;
            EXPECT_EQ(messages.texts().back(), kNothingCheckedMessage) << what;
            EXPECT_EQ(AllEntries(databases).size(), 1u) << what;
            rules.SetChecked(0, true);
        }
        EXPECT_TRUE(rules.Restore()) << what;
        EXPECT_EQ(Sorted(AllEntries(databases)), Sorted({mileage, kickoff})) << what;
        DeleteEntry("Kick-off");
        if (!c.option) {
            store::OptionSettings restored = databases.options();
            restored.fields[13] = "0";
            store::WriteOptions(databases, restored);
        }
    }
}

// The restore's adds are batched and reach stable storage in one sync at their end, however
// they end; after a failure half way, restoring again adds only the rest.
TEST(RestoreStepTest, TheCheckedEntriesAreStoredInOneSyncedStep) {
    store::testing::MemoryRecordStore memory;
    store::Databases databases{memory, "/d"};
    auto abc = testing::SmallCompany("ABC", "Abbott");
    store::fixtures::WriteCompanyList(memory, "/d", {abc});
    store::fixtures::WriteCompany(memory, "/d", abc);
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    const store::Handle h = databases.handle(store::Db::kEntries);
    const DateTime day = DateTime::FromCivil(2026, 11, 30);
    std::vector<EntryRecord> chosen;
    for (const char* description : {"One", "Two", "Three"}) {
        chosen.push_back(
            testing::Entry("01ACME", "P100", "CONS", day, 10000, 1250000, description));
    }

    std::vector<store::Durability> duringAdds;
    int updates = 0;
    int failAt = 2;
    memory.onCall = [&](std::string_view op, const std::string&) {
        if (op != "UpdateRecord") return;
        duringAdds.push_back(memory.durability(h));
        if (++updates == failAt) throw store::StoreError(61, "Disk full");
    };
    EXPECT_THROW(RestoreMissingEntries(databases, chosen, chosen), store::StoreError);
    EXPECT_EQ(memory.durability(h), store::Durability::kSynced) << "synced again after a failure";
    EXPECT_EQ(AllEntries(databases), std::vector<EntryRecord>{chosen[0]});

    duringAdds.clear();
    failAt = 0;
    EXPECT_EQ(RestoreMissingEntries(databases, chosen, chosen), 2);
    EXPECT_EQ(duringAdds, std::vector<store::Durability>(2, store::Durability::kBatched));
    EXPECT_EQ(memory.durability(h), store::Durability::kSynced);
    EXPECT_EQ(AllEntries(databases), chosen);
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
    EXPECT_TRUE(rules.choices()[0].summary == std::nullopt);
    EXPECT_NE(ChoiceText(rules.choices()[0]).find("  -  damaged"), std::string::npos);
    // 2.5 + 1 + 42 hours; 312.50 + 125 + 24.36.
    EXPECT_NE(ChoiceText(rules.choices()[1]).find("  -  3 entries, 45.50 hours, amount 461.86"),
              std::string::npos)
        << ChoiceText(rules.choices()[1]);
    EXPECT_NE(ChoiceText(rules.choices()[2]).find("  -  2 entries, 44.50 hours, amount 336.86"),
              std::string::npos)
        << ChoiceText(rules.choices()[2]);

    rules.Choose(0);
    EXPECT_TRUE(rules.rows().empty());
    EXPECT_EQ(rules.SyncNote(), kDamagedSnapshotMessage);
    EXPECT_FALSE(rules.Restore());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kDamagedSnapshotMessage});
    EXPECT_EQ(AllEntries(databases).size(), 2u) << "a damaged snapshot restores nothing";

    // The grid: the company's words as captions; the entries the oldest snapshot would add.
    EXPECT_EQ(rules.Captions(),
              (CandidateText{"Date", "Customer", "Project", "Activity", "Hours/Units", "Amount",
                             "Description", "Compared with the Entries database"}));
    // The review present has the kick-off's date and codes: the kick-off looks like an
    // earlier version of it.
    DeleteEntry("Drive");
    rules.Choose(2);
    const auto rows = rules.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (CandidateText{"11/30/2026", "01ACME", "P100", "CONS", "2.50", "312.50",
                                      "Kick-off", kEarlierVersionText}));
    EXPECT_EQ(rows[1], (CandidateText{"11/30/2026", "01BOLT", "", "MILE", "42.00", "24.36", "Drive",
                                      kMissingText}));
    EXPECT_EQ(rules.CheckedText(), "1 of 2 entries checked, 42.00 hours");
    rules.SetChecked(0, true);
    EXPECT_EQ(rules.CheckedText(), "2 of 2 entries checked, 44.50 hours");
}

// Snapshots kept before summaries were written beside them still list with their totals and
// restore; their sync option is not known, so their entries start unchecked.
TEST_F(RestoreExportTest, ASnapshotOfTheOlderFormStillRestores) {
    Open({kickoff, mileage});
    Snapshot();
    const auto snapshot = store::ListSnapshots(folder.path(), "ABC").front();
    ASSERT_TRUE(fs::remove(snapshot.path + ".summary"));
    DeleteEntry("Kick-off");

    RestoreEntriesRules rules(databases, messages);
    ASSERT_EQ(rules.choices().size(), 1u);
    EXPECT_NE(ChoiceText(rules.choices()[0]).find("  -  2 entries, 44.50 hours, amount 336.86"),
              std::string::npos)
        << ChoiceText(rules.choices()[0]);
    rules.Choose(0);
    ASSERT_EQ(rules.candidates().size(), 1u);
    EXPECT_FALSE(rules.candidates()[0].checked);
    EXPECT_NE(rules.SyncNote().find("whose option was not recorded"), std::string::npos);
    rules.SetChecked(0, true);
    EXPECT_TRUE(rules.Restore());
    EXPECT_EQ(Sorted(AllEntries(databases)), Sorted({kickoff, mileage}));
}

TEST_F(RestoreExportTest, NoCompanyOpenListsNothing) {
    RestoreEntriesRules rules(databases, messages);
    EXPECT_TRUE(rules.choices().empty());
    rules.Choose(0);
    EXPECT_EQ(rules.chosen(), -1);
    EXPECT_FALSE(rules.Restore());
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

// A text field that a spreadsheet would read as a formula gets the leading apostrophe that
// makes it text; the number columns stay numbers, negative ones too; and the file still
// reads back as the texts it was given once the apostrophe is taken off.
TEST_F(RestoreExportTest, ExportedTextNeverBecomesAFormula) {
    struct Case {
        std::string description;
        std::string field;  // as the file holds it
    };
    const Case cases[] = {
        {"=1+2", "'=1+2"},
        {"+SUM(A1:A9)", "'+SUM(A1:A9)"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"-2+3", "'-2+3"},
        {"=HYPERLINK(\"http://x.test/?a\",\"see\")",
         "\"'=HYPERLINK(\"\"http://x.test/?a\"\",\"\"see\"\")\""},
        {"\t=1+2", "'\t=1+2"},
        {"\r=1+2", "\"'\r=1+2\""},
        {"=1+2, then more", "\"'=1+2, then more\""},
        // Only the first character counts; these are plain text.
        {"a=1+2", "a=1+2"},
        {" =1+2", "\" =1+2\""},
        {"'quoted", "'quoted"},
        {"", ""},
    };
    std::vector<EntryRecord> entries;
    for (const Case& c : cases) {
        EntryRecord e = kickoff;
        e.Description = c.description;
        entries.push_back(e);
    }
    // A credit: negative hours and amount, which must stay numbers.
    EntryRecord credit = kickoff;
    credit.Hours = {-25000};
    credit.Amount = {-3125000};
    credit.Description = "Credit";
    entries.push_back(credit);
    Open(entries);
    // Names from the reference data are text as well.
    const std::string path = folder.path() + "/out.csv";
    ASSERT_TRUE(ExportEntries(databases, messages, path));
    const std::string csv = ReadFile(path);
    const std::string prefix =
        "2026-11-30,01ACME,Acme Tooling,P100,Line retrofit,CONS,Consulting,T,Billable,2.50,"
        "125.000,312.50,";
    for (const Case& c : cases) {
        EXPECT_NE(csv.find("\r\n" + prefix + c.field + "\r\n"), std::string::npos) << c.description;
    }
    EXPECT_NE(csv.find("\r\n2026-11-30,01ACME,Acme Tooling,P100,Line retrofit,CONS,Consulting,T,"
                       "Billable,-2.50,125.000,-312.50,Credit\r\n"),
              std::string::npos);
}

TEST(CsvFieldTest, TextThatASpreadsheetWouldRunIsNeutralised) {
    const std::pair<std::string, std::string> cases[] = {
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@x", "'@x"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"=\"a\",b", "\"'=\"\"a\"\",b\""},
        {"plain", "plain"},
        {"1-2", "1-2"},
        {"", ""},
    };
    for (const auto& [text, field] : cases) EXPECT_EQ(CsvTextField(text), field) << text;
    // A number column keeps its sign and stays a number.
    EXPECT_EQ(CsvRow({"-2.50", "=x"}, {CsvColumn::kNumber, CsvColumn::kText}), "-2.50,'=x\r\n");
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
