#include "store/databases.h"

#include <gtest/gtest.h>

#include "store/testing/memory_record_store.h"
#include "store/tests/test_data.h"

namespace horavel::store {
namespace {

using testing::MemoryRecordStore;

constexpr const char* kFolder = "/data";

class DatabasesTest : public ::testing::Test {
  protected:
    void WriteTwoCompanies() {
        auto abc = testdata::SmallCompany("ABC", "Abbott Consulting");
        auto xyz = testdata::SmallCompany("XYZ", "Xylo Services");
        fixtures::WriteCompanyList(store, kFolder, {abc, xyz});
        fixtures::WriteCompany(store, kFolder, abc);
        fixtures::WriteCompany(store, kFolder, xyz);
    }
    std::string Path(std::string_view name) {
        return std::string(kFolder) + "/" + std::string(name);
    }

    MemoryRecordStore store;
    Databases databases{store, kFolder};
};

TEST_F(DatabasesTest, FirstRunWithNoFilesCreatesNothing) {
    EXPECT_FALSE(databases.StartupOpen());
    EXPECT_FALSE(store.Exists(Path("GlobalOptions-Hrvl")));
    EXPECT_EQ(databases.handle(Db::kCompany), 0);
}

TEST_F(DatabasesTest, MissingGlobalOptionsAreCreatedWithTheFirstCompany) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    const auto& global = store.database(Path("GlobalOptions-Hrvl"));
    EXPECT_EQ(global.names,
              (std::vector<std::string>{"Last_Company", "Entries_Exist", "Employee"}));
    EXPECT_EQ(global.type, PackCode("DATA"));
    EXPECT_EQ(global.creator, PackCode("Hrvl"));
    ASSERT_EQ(global.records.size(), 1u);
    EXPECT_EQ(std::get<std::string>(global.records[0].fields[0]), "ABC");
    EXPECT_EQ(databases.currentCompany(), "ABC");
}

TEST_F(DatabasesTest, LastCompanyWinsOverTheFirstAndIsUpdatedInPlace) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    databases.setCurrentCompany("XYZ");
    databases.SaveLastCompany();

    Databases again(store, kFolder);
    ASSERT_TRUE(again.StartupOpen());
    EXPECT_EQ(again.currentCompany(), "XYZ");
    EXPECT_EQ(store.database(Path("GlobalOptions-Hrvl")).records.size(), 1u);
}

TEST_F(DatabasesTest, ALastCompanyNoLongerListedGivesWayToTheFirst) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    databases.setCurrentCompany("OLD");
    databases.SaveLastCompany();

    Databases again(store, kFolder);
    ASSERT_TRUE(again.StartupOpen()) << "the dropped company does not block start-up";
    EXPECT_EQ(again.currentCompany(), "ABC");
    EXPECT_EQ(
        std::get<std::string>(store.database(Path("GlobalOptions-Hrvl")).records.at(0).fields[0]),
        "ABC");
}

TEST_F(DatabasesTest, StartupLeavesOnlyTheGlobalDatabasesOpen) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    EXPECT_NE(databases.handle(Db::kCompany), 0);
    EXPECT_NE(databases.handle(Db::kGlobalOptions), 0);
    EXPECT_EQ(databases.handle(Db::kEntries), 0);
    EXPECT_EQ(store.OpenHandleCount(), 2);
    EXPECT_EQ(store.durability(databases.handle(Db::kCompany)), Durability::kSynced);
}

TEST_F(DatabasesTest, MissingEntriesAreCreatedWithTheNineteenFields) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    const auto& entries = store.database(Path("ABCEntries-Hrvl"));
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
    EXPECT_EQ(entries.names, expected);
    EXPECT_EQ(entries.types[3], "Date");
    EXPECT_EQ(entries.types[12], "Currency");
    EXPECT_EQ(databases.options().Customer_Label(), "Customer");
    EXPECT_EQ(store.durability(databases.handle(Db::kEntries)), Durability::kSynced);
}

TEST_F(DatabasesTest, AnyMissingReferenceDatabaseLeavesEntriesUntouched) {
    for (Db missing : kCompanyReferenceDatabases) {
        MemoryRecordStore fresh;
        auto abc = testdata::SmallCompany("ABC", "Abbott Consulting");
        fixtures::WriteCompanyList(fresh, kFolder, {abc});
        fixtures::WriteCompany(fresh, kFolder, abc);
        fresh.DeleteDatabase(*Databases(fresh, kFolder).PathOf(missing, "ABC"), 0, 0);

        Databases db(fresh, kFolder);
        EXPECT_FALSE(db.StartupOpen()) << Prefix(missing);
        EXPECT_FALSE(db.companyDatabasesOpen());
        EXPECT_FALSE(fresh.Exists(Path("ABCEntries-Hrvl"))) << Prefix(missing);
        EXPECT_EQ(db.handle(Db::kEntries), 0);
    }
}

TEST_F(DatabasesTest, HostileCompanyCodeOpensAndCreatesNothing) {
    auto evil = testdata::SmallCompany("ABC", "Abbott Consulting");
    fixtures::WriteCompanyList(store, kFolder, {evil});
    fixtures::WriteCompany(store, kFolder, evil);
    databases.setCurrentCompany("../ABC");
    EXPECT_FALSE(databases.StartupOpen());
    EXPECT_FALSE(databases.CreateEntries());
    EXPECT_FALSE(store.Exists("/ABCEntries-Hrvl"));
    EXPECT_FALSE(store.Exists(Path("../ABCEntries-Hrvl")));
}

TEST_F(DatabasesTest, CloseAllKeepsTheGlobalDatabasesUnlessSyncingOrDeleting) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    databases.CloseAll();
    EXPECT_EQ(store.OpenHandleCount(), 2);
    databases.SyncInProgress = true;
    databases.CloseAll();
    EXPECT_EQ(store.OpenHandleCount(), 0);
    EXPECT_EQ(databases.handle(Db::kGlobalOptions), 0);
}

TEST_F(DatabasesTest, EmployeeAndCompanyNamesAreReadByPosition) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    EXPECT_EQ(databases.CompanyCodes(), (std::vector<std::string>{"ABC", "XYZ"}));
    EXPECT_EQ(databases.CompanyName("XYZ"), "Xylo Services");
    EXPECT_EQ(databases.CompanyName("NOPE"), "");
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    databases.LoadEmployee();
    EXPECT_EQ(databases.employee().number, "007");
    EXPECT_EQ(databases.employee().Billing_Authority, "3");
    EXPECT_EQ(databases.employee().rate, Currency{950000});
}

TEST_F(DatabasesTest, EntriesRoundTripThroughTheRecordStructure) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    EntryRecord entry;
    entry.Customer_Number = "01ACME";
    entry.Date = DateTime::FromCivil(2024, 3, 5);
    entry.Hours = {15000};
    entry.Description = "Pump survey";
    ASSERT_TRUE(databases.AddEntry(entry));
    store.MoveFirst(databases.handle(Db::kEntries));
    EntryRecord back;
    ASSERT_TRUE(databases.ReadEntry(back));
    EXPECT_EQ(back, entry);
}

TEST_F(DatabasesTest, AWriteRefusedAtTheCommitIsNotReportedAsStored) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    const Handle entries = databases.handle(Db::kEntries);
    const std::string unstorable("x\0y", 3);  // the store takes it, the commit refuses it

    EntryRecord entry;
    entry.Date = DateTime::FromCivil(2024, 3, 5);
    entry.Description = unstorable;
    EXPECT_FALSE(databases.AddEntry(entry));
    EXPECT_EQ(store.RecordCount(entries), 0);

    entry.Description = "Pump survey";
    ASSERT_TRUE(databases.AddEntry(entry));
    EntryRecord edited = entry;
    edited.Description = unstorable;
    EXPECT_FALSE(databases.UpdateEntry(edited));
    store.MoveFirst(entries);
    EntryRecord back;
    ASSERT_TRUE(databases.ReadEntry(back));
    EXPECT_EQ(back, entry) << "the stored entry is as it was";

    GlobalOptionsRecord global;
    global.Last_Company = unstorable;
    store.MoveFirst(databases.handle(Db::kGlobalOptions));
    EXPECT_FALSE(databases.UpdateGlobalOptions(global));
    EXPECT_FALSE(databases.AddGlobalOptions(global));
    EXPECT_EQ(store.database(Path("GlobalOptions-Hrvl")).records.size(), 1u);
}

TEST_F(DatabasesTest, AnEntryDatedOutsideTheStorableDatesIsRefusedWithTheReason) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    const Handle entries = databases.handle(Db::kEntries);
    const std::pair<DateTime, const char*> refused[] = {
        {DateTime::FromCivil(1900, 1, 1), "01/01/1900"},
        {DateTime::FromCivil(1903, 12, 31, 23, 59, 59), "12/31/1903"},
        {DateTime::FromCivil(2040, 2, 7), "02/07/2040"},
        {DateTime::FromCivil(2041, 1, 1), "01/01/2041"},
    };
    for (auto [date, text] : refused) {
        EntryRecord entry;
        entry.Date = date;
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
    EXPECT_EQ(store.RecordCount(entries), 0);

    for (DateTime date : {DateTime::FromCivil(1904, 1, 1), DateTime::FromCivil(2040, 2, 6)}) {
        EntryRecord entry;
        entry.Date = date;
        ASSERT_TRUE(databases.AddEntry(entry));
        EntryRecord back;
        ASSERT_TRUE(databases.ReadEntry(back));
        EXPECT_EQ(back.Date, date);
        entry.Date = DateTime::FromCivil(2041, 1, 1);
        EXPECT_THROW(databases.UpdateEntry(entry), StoreError);
    }
}

TEST_F(DatabasesTest, ADatabaseWhoseTableFailsIsNotLeftBehind) {
    WriteTwoCompanies();
    store.onCall = [](std::string_view op, const std::string&) {
        if (op == "CreateTable") throw StoreError(3012, "disk full");
    };
    EXPECT_THROW(databases.StartupOpen(), StoreError);
    EXPECT_FALSE(store.Exists(Path("GlobalOptions-Hrvl")));
    EXPECT_EQ(store.OpenHandleCount(), 1) << "only the company list";

    store.onCall = nullptr;
    Databases again(store, kFolder);
    ASSERT_TRUE(again.StartupOpen()) << "the next start creates it whole";
    EXPECT_EQ(store.database(Path("GlobalOptions-Hrvl")).records.size(), 1u);
}

TEST_F(DatabasesTest, ACompanyThatDoesNotOpenKeepsNothingOfThePreviousOne) {
    auto abc = testdata::SmallCompany("ABC", "Abbott Consulting");
    abc.options.fields[8] = "Client";
    auto xyz = testdata::SmallCompany("XYZ", "Xylo Services");
    fixtures::WriteCompanyList(store, kFolder, {abc, xyz});
    fixtures::WriteCompany(store, kFolder, abc);
    fixtures::WriteCompany(store, kFolder, xyz);
    store.DeleteDatabase(Path("XYZOptions-Hrvl"), 0, 0);
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    databases.LoadEmployee();
    ASSERT_EQ(databases.options().Customer_Label(), "Client");

    databases.setCurrentCompany("XYZ");
    EXPECT_FALSE(databases.OpenCompanyDatabases());
    EXPECT_EQ(databases.options().Customer_Label(), "");
    EXPECT_EQ(databases.employee().number, "");
}

TEST(Records, AStructureOfTheWrongShapeIsAClearError) {
    RecordStruct fields = EntryRecord{}.ToStruct();
    fields[3] = std::string("not a date");
    EXPECT_THROW(EntryRecord::FromStruct(fields), StoreError);
    fields.pop_back();
    EXPECT_THROW(EntryRecord::FromStruct(fields), StoreError);
}

}  // namespace
}  // namespace horavel::store
