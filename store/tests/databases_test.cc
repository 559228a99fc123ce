/*
 * Runs the Databases catalogue over the store in memory and the engine on files, then checks in
 * memory alone what only that store shows. Each test writes company fixtures into the folder and
 * calls StartupOpen, which opens the company list and global options, then OpenCompanyDatabases
 * for the current company's own databases. CloseAll closes the company databases, and the global
 * ones too when SyncInProgress is set. The tests cover which databases are created when missing,
 * how the last company is remembered, refusal of company codes that leave the folder, record round
 * trips, and dates outside the storable range.
 */
#include "store/databases.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/hours_summary_db.h"
#include "store/tests/either_store.h"
#include "store/tests/test_data.h"

namespace horavel::store {
namespace {

using testing::EitherStoreTest;
using testing::MemoryRecordStore;

// Field types of an entries database in field order, nineteen in all: the fourth is the Date and
// the thirteenth to eighteenth are the Currency figures, matching the names checked in the
// in-memory test.
const std::vector<std::string> kEntryTypes = {
    "String",   "String",   "String",   "Date",     "String", "String",   "String",
    "String",   "String",   "String",   "String",   "String", "Currency", "Currency",
    "Currency", "Currency", "Currency", "Currency", "String"};

class DatabasesTest : public EitherStoreTest {
  protected:
    // Writes the company list first, then each company's own databases, into the given folder, so
    // a test can aim at a subfolder instead of the test's own folder.
    void WriteCompanies(const std::vector<fixtures::CompanyData>& companies,
                        const std::string& in) {
        fixtures::WriteCompanyList(store(), in, companies);
        for (const auto& c : companies) fixtures::WriteCompany(store(), in, c);
    }
    void WriteTwoCompanies() {
        WriteCompanies({testdata::SmallCompany("ABC", "Abbott Consulting"),
                        testdata::SmallCompany("XYZ", "Xylo Services")},
                       folder);
    }
    // Leaves ABC, the first listed company, current with its databases open; a failed ASSERT here
    // returns from this helper only, not from the calling test.
    void OpenAbc() {
        WriteTwoCompanies();
        ASSERT_TRUE(databases.StartupOpen());
        ASSERT_TRUE(databases.OpenCompanyDatabases());
    }
    int32_t Count(Db db) { return store().RecordCount(databases.handle(db)); }

    // Declared after the base class, so store() and folder are already set when the catalogue is
    // built.
    Databases databases{store(), folder};
};

TEST_P(DatabasesTest, FirstRunWithNoFilesCreatesNothing) {
    // With no company list, start-up fails, creates no global options and leaves the company
    // handle at 0; on files the folder stays empty.
    EXPECT_FALSE(databases.StartupOpen());
    EXPECT_FALSE(Exists("GlobalOptions-Hrvl"));
    EXPECT_EQ(databases.handle(Db::kCompany), 0);
    if (files()) {
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
}

TEST_P(DatabasesTest, MissingGlobalOptionsAreCreatedWithTheFirstCompany) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    const Handle global = databases.handle(Db::kGlobalOptions);
    // Three String fields and one record: created whole, with ABC as the remembered last company
    // because it is first in the list.
    EXPECT_EQ(FieldTypes(global), (std::vector<std::string>{"String", "String", "String"}));
    EXPECT_EQ(store().RecordCount(global), 1);
    EXPECT_EQ(databases.LastCompany(), "ABC");
    EXPECT_EQ(databases.currentCompany(), "ABC");
}

TEST_P(DatabasesTest, LastCompanyWinsOverTheFirstAndIsUpdatedInPlace) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    databases.setCurrentCompany("XYZ");
    databases.SaveLastCompany();
    // Setting SyncInProgress makes CloseAll close the global databases too, so the second
    // catalogue below opens them afresh from the store.
    databases.SyncInProgress = true;
    databases.CloseAll();

    Databases again(store(), folder);
    ASSERT_TRUE(again.StartupOpen());
    EXPECT_EQ(again.currentCompany(), "XYZ");
    // Still one record: saving the last company rewrites the existing record rather than adding
    // another.
    EXPECT_EQ(store().RecordCount(again.handle(Db::kGlobalOptions)), 1);
}

TEST_P(DatabasesTest, ALastCompanyNoLongerListedGivesWayToTheFirst) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    // OLD is not in the list, so on the next start the first listed company, ABC, takes its place
    // and is saved as the last company.
    databases.setCurrentCompany("OLD");
    databases.SaveLastCompany();
    databases.SyncInProgress = true;
    databases.CloseAll();

    Databases again(store(), folder);
    ASSERT_TRUE(again.StartupOpen()) << "the dropped company does not block start-up";
    EXPECT_EQ(again.currentCompany(), "ABC");
    EXPECT_EQ(again.LastCompany(), "ABC");
}

TEST_P(DatabasesTest, StartupLeavesOnlyTheGlobalDatabasesOpen) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    EXPECT_NE(databases.handle(Db::kCompany), 0);
    EXPECT_NE(databases.handle(Db::kGlobalOptions), 0);
    for (Db db : kCompanyDeleteOrder) EXPECT_EQ(databases.handle(db), 0) << Prefix(db);
}

TEST_P(DatabasesTest, MissingEntriesAreCreatedWithTheNineteenFields) {
    OpenAbc();
    EXPECT_TRUE(Exists("ABCEntries-Hrvl"));
    EXPECT_EQ(FieldTypes(databases.handle(Db::kEntries)), kEntryTypes);
    EXPECT_EQ(databases.options().Customer_Label(), "Customer");
}

TEST_P(DatabasesTest, AnyMissingReferenceDatabaseLeavesEntriesUntouched) {
    // Each reference database is removed in turn, in a fresh subfolder of its own so earlier
    // rounds' files do not interfere.
    for (Db missing : kCompanyReferenceDatabases) {
        SCOPED_TRACE(Prefix(missing));
        const std::string own = Subfolder(std::string(Prefix(missing)));
        WriteCompanies({testdata::SmallCompany("ABC", "Abbott Consulting")}, own);
        // A separate catalogue on the same folder supplies the path; PathOf gives an optional,
        // dereferenced here because ABC is a code it accepts.
        ASSERT_TRUE(store().DeleteDatabase(*Databases(store(), own).PathOf(missing, "ABC"), 0, 0));

        Databases db(store(), own);
        EXPECT_FALSE(db.StartupOpen());
        EXPECT_FALSE(db.companyDatabasesOpen());
        // No entries database is created when any reference database is missing, so a failed start
        // leaves no new file behind.
        EXPECT_FALSE(store().DatabaseExists(own + "/ABCEntries-Hrvl"));
        EXPECT_EQ(db.handle(Db::kEntries), 0);
        db.SyncInProgress = true;
        db.CloseAll();
    }
}

TEST_P(DatabasesTest, HostileCompanyCodeOpensAndCreatesNothingAnywhere) {
    const std::string inner = Subfolder("inner");
    WriteCompanies({testdata::SmallCompany("ABC", "Abbott Consulting")}, inner);
    Databases hostile(store(), inner);
    // This code would step out of inner into the test's folder, where the checks below look for an
    // entries database.
    hostile.setCurrentCompany("../ABC");
    EXPECT_FALSE(hostile.StartupOpen());
    EXPECT_FALSE(hostile.CreateEntries());
    EXPECT_FALSE(hostile.OpenCompanyDatabases());
    EXPECT_FALSE(Exists("ABCEntries-Hrvl")) << "nothing beside the data folder";
    EXPECT_FALSE(store().DatabaseExists(inner + "/../ABCEntries-Hrvl"));
    if (files()) {
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(e.path().filename(), "inner") << "only the data folder is there";
        }
    }
    hostile.SyncInProgress = true;
    hostile.CloseAll();
}

TEST_P(DatabasesTest, CloseAllKeepsTheGlobalDatabasesUnlessSyncingOrDeleting) {
    OpenAbc();
    // Without SyncInProgress, CloseAll closes only the company databases; the company list and
    // global options stay open.
    databases.CloseAll();
    EXPECT_NE(databases.handle(Db::kCompany), 0);
    EXPECT_NE(databases.handle(Db::kGlobalOptions), 0);
    EXPECT_EQ(databases.handle(Db::kEntries), 0);
    EXPECT_FALSE(databases.companyDatabasesOpen());
    databases.SyncInProgress = true;
    databases.CloseAll();
    EXPECT_EQ(databases.handle(Db::kCompany), 0);
    EXPECT_EQ(databases.handle(Db::kGlobalOptions), 0);
}

TEST_P(DatabasesTest, EmployeeAndCompanyNamesAreReadByPosition) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    // Codes come back in list order; an unknown code gets an empty name rather than a failure.
    EXPECT_EQ(databases.CompanyCodes(), (std::vector<std::string>{"ABC", "XYZ"}));
    EXPECT_EQ(databases.CompanyName("XYZ"), "Xylo Services");
    EXPECT_EQ(databases.CompanyName("NOPE"), "");
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    databases.LoadEmployee();
    EXPECT_EQ(databases.employee().number, "007");
    EXPECT_EQ(databases.employee().Billing_Authority, "3");
    EXPECT_EQ(databases.employee().rate, Currency{950000});
}

TEST_P(DatabasesTest, EntriesRoundTripThroughTheRecordStructure) {
    OpenAbc();
    EntryRecord entry;
    entry.Customer_Number = "01ACME";
    entry.Date = DateTime::FromCivil(2024, 3, 5);
    entry.Hours = {15000};
    entry.Description = "Pump survey";
    ASSERT_TRUE(databases.AddEntry(entry));
    // With one record stored, MoveFirst puts the cursor on it before ReadEntry.
    store().MoveFirst(databases.handle(Db::kEntries));
    EntryRecord back;
    ASSERT_TRUE(databases.ReadEntry(back));
    EXPECT_EQ(back, entry);
    // A default EntryRecord is dated 1 January 1904, the earliest date entries accept, so it can
    // be added as it is.
    EXPECT_EQ(EntryRecord{}.Date, DateTime::FromCivil(1904, 1, 1)) << "an unset date is storable";
    ASSERT_TRUE(databases.AddEntry(EntryRecord{}));
}

TEST_P(DatabasesTest, AWriteRefusedAtTheCommitIsNotReportedAsStored) {
    OpenAbc();
    const Handle entries = databases.handle(Db::kEntries);
    const std::string unstorable("x\0y", 3);  // the store takes it, the commit refuses it

    EntryRecord entry;
    entry.Date = DateTime::FromCivil(2024, 3, 5);
    entry.Description = unstorable;
    // A refused commit makes AddEntry return false and leaves the entries database empty.
    EXPECT_FALSE(databases.AddEntry(entry));
    EXPECT_EQ(Count(Db::kEntries), 0);

    entry.Description = "Pump survey";
    ASSERT_TRUE(databases.AddEntry(entry));
    EntryRecord edited = entry;
    edited.Description = unstorable;
    // A refused update likewise returns false, and the record stays as first written, which the
    // read below confirms.
    EXPECT_FALSE(databases.UpdateEntry(edited));
    store().MoveFirst(entries);
    EntryRecord back;
    ASSERT_TRUE(databases.ReadEntry(back));
    EXPECT_EQ(back, entry) << "the stored entry is as it was";

    GlobalOptionsRecord global;
    global.Last_Company = unstorable;
    store().MoveFirst(databases.handle(Db::kGlobalOptions));
    // Both the update and the add of global options fail the same way, leaving one record and ABC
    // as the last company.
    EXPECT_FALSE(databases.UpdateGlobalOptions(global));
    EXPECT_FALSE(databases.AddGlobalOptions(global));
    EXPECT_EQ(Count(Db::kGlobalOptions), 1);
    EXPECT_EQ(databases.LastCompany(), "ABC");
}

TEST_P(DatabasesTest, AnEntryDatedOutsideTheStorableDatesIsRefusedWithTheReason) {
    OpenAbc();
    // Dates just outside each end are refused: one second before 1904 begins and the day after 6
    // February 2040, plus one date further out on each side.
    const std::pair<DateTime, const char*> refused[] = {
        {DateTime::FromCivil(1900, 1, 1), "01/01/1900"},
        {DateTime::FromCivil(1903, 12, 31, 23, 59, 59), "12/31/1903"},
        {DateTime::FromCivil(2040, 2, 7), "02/07/2040"},
        {DateTime::FromCivil(2041, 1, 1), "01/01/2041"},
    };
    for (auto [date, text] : refused) {
        EntryRecord entry;
        entry.Date = date;
        // AddEntry reports a bad date by throwing StoreError numbered 6 with a message naming the
        // date and the range; returning without a throw counts as a failure.
        try {
            databases.AddEntry(entry);
            ADD_FAILURE() << text << " was not refused";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.number(), 6);
            EXPECT_EQ(std::string(e.what()),
                      "The date " + std::string(text) +
                          " cannot be stored: entries can be dated from 01/01/1904 to 02/06/2040.");
        }
    }
    EXPECT_EQ(Count(Db::kEntries), 0);

    for (DateTime date : {DateTime::FromCivil(1904, 1, 1), DateTime::FromCivil(2040, 2, 6)}) {
        EntryRecord entry;
        entry.Date = date;
        ASSERT_TRUE(databases.AddEntry(entry));
        EntryRecord back;
        // ReadEntry straight after AddEntry reads the record just added: on the second pass two
        // records exist and the second date comes back.
        ASSERT_TRUE(databases.ReadEntry(back));
        EXPECT_EQ(back.Date, date);
        entry.Date = DateTime::FromCivil(2041, 1, 1);
        // Updating either stored end to 2041 throws as adding did.
        EXPECT_THROW(databases.UpdateEntry(entry), StoreError);
    }
}

TEST_P(DatabasesTest, ACompanyThatDoesNotOpenKeepsNothingOfThePreviousOne) {
    auto abc = testdata::SmallCompany("ABC", "Abbott Consulting");
    // Options field 8 holds the customer label, so ABC's label reads Client once its databases are
    // open.
    abc.options.fields[8] = "Client";
    WriteCompanies({abc, testdata::SmallCompany("XYZ", "Xylo Services")}, folder);
    // XYZ's options database is removed so that switching to XYZ later fails to open.
    ASSERT_TRUE(store().DeleteDatabase(Path("XYZOptions-Hrvl"), 0, 0));
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    databases.LoadEmployee();
    ASSERT_EQ(databases.options().Customer_Label(), "Client");

    databases.setCurrentCompany("XYZ");
    EXPECT_FALSE(databases.OpenCompanyDatabases());
    // The failed open clears ABC's options and employee rather than leaving them in place.
    EXPECT_EQ(databases.options().Customer_Label(), "");
    EXPECT_EQ(databases.employee().number, "");
}

INSTANTIATE_TEST_SUITE_P(Stores, DatabasesTest,
                         ::testing::Values(testing::StoreKind::kMemory, testing::StoreKind::kFiles),
                         testing::StoreKindName);

// What only the store in memory shows: names, codes, durability, and a store made to fail.
class DatabasesInMemoryTest : public ::testing::Test {
  protected:
    MemoryRecordStore store;
    Databases databases{store, "/data"};
    void WriteAbc() {
        const auto abc = testdata::SmallCompany("ABC", "Abbott Consulting");
        fixtures::WriteCompanyList(store, "/data", {abc});
        fixtures::WriteCompany(store, "/data", abc);
    }
};

TEST_F(DatabasesInMemoryTest, CreatedDatabasesCarryTheirNamesCodesAndSyncedCommits) {
    WriteAbc();
    ASSERT_TRUE(databases.StartupOpen());
    const auto& global = store.database("/data/GlobalOptions-Hrvl");
    EXPECT_EQ(global.names,
              (std::vector<std::string>{"Last_Company", "Entries_Exist", "Employee"}));
    EXPECT_EQ(global.type, PackCode("DATA"));
    EXPECT_EQ(global.creator, PackCode("Hrvl"));
    // Two handles are open after start-up: the company list and the global options.
    EXPECT_EQ(store.OpenHandleCount(), 2);
    EXPECT_EQ(store.durability(databases.handle(Db::kCompany)), Durability::kSynced);
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    const std::vector<std::string> expected = {"Customer_Number",
                                               "Project_Number",
                                               "Activity_Number",
                                               "Date",
                                               "Billing_Status",
                                               "Mgmt_Approval",
                                               "Sec_Approval",
                                               "On_Hold",
                                               "Billing_Option",
                                               "Multiplier_Number",
                                               "Rate_Overridden",
                                               "Reimburse",
                                               "Hours",
                                               "Rate",
                                               "Amount",
                                               "Multiplier_Factor",
                                               "Exp_Markup_Percent",
                                               "Exp_Markup_Amount",
                                               "Description"};
    EXPECT_EQ(store.database("/data/ABCEntries-Hrvl").names, expected);
    EXPECT_EQ(store.durability(databases.handle(Db::kEntries)), Durability::kSynced);
}

// The hours summary's database is deleted and built again from the entries at every build,
// so nothing of it is ever synced: the first build's and every later one's.
TEST_F(DatabasesInMemoryTest, TheHoursSummaryIsBuiltInAScratchDatabase) {
    WriteAbc();
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    const std::string path = *databases.PathOf(Db::kHoursSummary);
    for (int build = 0; build < 2; ++build) {
        // The summary object is made inside the loop, so each pass builds with a new one and its
        // scratch database is still open when checked.
        HoursSummaryDatabase summary(databases);
        ASSERT_TRUE(summary.Rebuild());
        const Handle h = store.HandleOn(path);
        ASSERT_NE(h, 0) << "build " << build;
        EXPECT_EQ(store.durability(h), Durability::kScratch) << "build " << build;
    }
    EXPECT_EQ(store.HandleOn(path), 0) << "each build closes its scratch database";
}

TEST_F(DatabasesInMemoryTest, ADatabaseWhoseTableFailsIsNotLeftBehind) {
    WriteAbc();
    // Every CreateTable call throws as a full disk would, so the global options cannot get their
    // table.
    store.onCall = [](std::string_view op, const std::string&) {
        if (op == "CreateTable") throw StoreError(3012, "disk full");
    };
    EXPECT_THROW(databases.StartupOpen(), StoreError);
    // The half-made database is removed, and the company list opened before it is the one handle
    // left.
    EXPECT_FALSE(store.Exists("/data/GlobalOptions-Hrvl"));
    EXPECT_EQ(store.OpenHandleCount(), 1) << "only the company list";

    store.onCall = nullptr;
    Databases again(store, "/data");
    ASSERT_TRUE(again.StartupOpen()) << "the next start creates it whole";
    // With the hook cleared, a new catalogue creates the global options whole, with their single
    // record.
    EXPECT_EQ(store.database("/data/GlobalOptions-Hrvl").records.size(), 1u);
}

TEST(Records, AStructureOfTheWrongShapeIsAClearError) {
    RecordStruct fields = EntryRecord{}.ToStruct();
    // Field 3 is the Date; a string there, and then a structure one field short, each makes
    // FromStruct throw StoreError.
    fields[3] = std::string("not a date");
    EXPECT_THROW(EntryRecord::FromStruct(fields), StoreError);
    fields.pop_back();
    EXPECT_THROW(EntryRecord::FromStruct(fields), StoreError);
}

}  // namespace
}  // namespace horavel::store
