/*
 * Checks DeleteAllDatabases, which deletes each listed company's databases in kCompanyDeleteOrder,
 * then the company list and global options, stopping at the first failure. Tests on the store in
 * memory hook DeleteDatabase to record the names deleted and to fail on a chosen path. The
 * remaining tests run over both stores, or on files alone, where a handle held open blocks a
 * deletion.
 */
#include "store/delete_all.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/tests/either_store.h"
#include "store/tests/test_data.h"

namespace horavel::store {
namespace {

using testing::MemoryRecordStore;

class DeleteAllTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Records the name after the last slash of each attempt before deciding whether to fail,
        // so a failed attempt is still the last name recorded.
        store.onCall = [this](std::string_view op, const std::string& path) {
            if (op != "DeleteDatabase") return;
            deleted.push_back(path.substr(path.find_last_of('/') + 1));
            if (path == failOn) throw StoreError(75, "Path/File access error");
        };
    }
    // For each company in turn, its databases in kCompanyDeleteOrder, then the two global
    // databases last.
    std::vector<std::string> ExpectedOrder(const std::vector<std::string>& companies) {
        std::vector<std::string> names;
        for (const auto& c : companies) {
            for (Db db : kCompanyDeleteOrder) names.push_back(*DatabaseName(db, c));
        }
        names.push_back("Company-Hrvl");
        names.push_back("GlobalOptions-Hrvl");
        return names;
    }

    MemoryRecordStore store;
    Databases databases{store, "/data"};
    std::vector<std::string> deleted;
    std::string failOn;
};

TEST_F(DeleteAllTest, EveryCompanyThenTheGlobalDatabasesInOrder) {
    auto abc = testdata::SmallCompany("ABC", "Abbott");
    auto xyz = testdata::SmallCompany("XYZ", "Xylo");
    fixtures::WriteCompanyList(store, "/data", {abc, xyz});
    fixtures::WriteCompany(store, "/data", abc);
    fixtures::WriteCompany(store, "/data", xyz);
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    // Clears deletions seen during setup, so only those made by DeleteAllDatabases are compared.
    deleted.clear();

    // Marks a deletion in progress, so the global databases opened at start-up are closed too and
    // no handle is left.
    databases.DeletingDatabases = true;
    EXPECT_TRUE(DeleteAllDatabases(databases));
    EXPECT_EQ(deleted, ExpectedOrder({"ABC", "XYZ"}));
    EXPECT_EQ(store.OpenHandleCount(), 0);
    EXPECT_FALSE(store.Exists("/data/ABCEntries-Hrvl"));
    EXPECT_FALSE(store.Exists("/data/Company-Hrvl"));
}

TEST_F(DeleteAllTest, WithoutACompanyListOnlyTheGlobalDatabasesAreAttempted) {
    // With nothing written, the two global databases are still attempted, and their absence counts
    // as success.
    EXPECT_TRUE(DeleteAllDatabases(databases));
    EXPECT_EQ(deleted, (std::vector<std::string>{"Company-Hrvl", "GlobalOptions-Hrvl"}));
}

TEST_F(DeleteAllTest, AnErrorStopsAtOnceAndLeavesTheRestInPlace) {
    auto abc = testdata::SmallCompany("ABC", "Abbott");
    fixtures::WriteCompanyList(store, "/data", {abc});
    fixtures::WriteCompany(store, "/data", abc);
    deleted.clear();
    // Fail on ABC's divisions database, which comes after options and before customers in the
    // order.
    failOn = "/data/ABCDivisions-Hrvl";

    EXPECT_FALSE(DeleteAllDatabases(databases));
    EXPECT_EQ(deleted.back(), "ABCDivisions-Hrvl");
    EXPECT_FALSE(store.Exists("/data/ABCOptions-Hrvl"));
    // The failing database and every one after it remain, and so do the company list and global
    // options.
    EXPECT_TRUE(store.Exists("/data/ABCDivisions-Hrvl"));
    EXPECT_TRUE(store.Exists("/data/ABCCustomers-Hrvl"));
    EXPECT_TRUE(store.Exists("/data/Company-Hrvl"));
}

TEST_F(DeleteAllTest, HostileCompanyCodeInTheListDeletesNothingOutsideTheFolder) {
    // This code's databases would lie outside /data, so DeleteAllDatabases skips the company and
    // tries only the global databases.
    auto evil = testdata::SmallCompany("../ABC", "Evil");
    evil.code = "../ABC";
    fixtures::WriteCompanyList(store, "/data", {evil});
    deleted.clear();
    EXPECT_TRUE(DeleteAllDatabases(databases));
    EXPECT_EQ(deleted, (std::vector<std::string>{"Company-Hrvl", "GlobalOptions-Hrvl"}));
}

class DeleteAllOnEitherStoreTest : public testing::EitherStoreTest {
  protected:
    void WriteTwoCompanies() {
        auto abc = testdata::SmallCompany("ABC", "Abbott");
        auto xyz = testdata::SmallCompany("XYZ", "Xylo");
        fixtures::WriteCompanyList(store(), folder, {abc, xyz});
        fixtures::WriteCompany(store(), folder, abc);
        fixtures::WriteCompany(store(), folder, xyz);
    }
    Databases databases{store(), folder};
};

TEST_P(DeleteAllOnEitherStoreTest, LeavesNoDatabaseAndNothingOpen) {
    WriteTwoCompanies();
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    databases.DeletingDatabases = true;
    EXPECT_TRUE(DeleteAllDatabases(databases));
    for (const char* company : {"ABC", "XYZ"}) {
        for (Db db : kCompanyDeleteOrder) {
            EXPECT_FALSE(store().DatabaseExists(*databases.PathOf(db, company)));
            EXPECT_EQ(databases.handle(db), 0);
        }
    }
    EXPECT_FALSE(Exists("Company-Hrvl"));
    EXPECT_FALSE(Exists("GlobalOptions-Hrvl"));
    if (files()) {
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no journal stays either";
    }
}

TEST_P(DeleteAllOnEitherStoreTest, WithoutACompanyListThereIsNothingToFail) {
    EXPECT_TRUE(DeleteAllDatabases(databases));
}

INSTANTIATE_TEST_SUITE_P(Stores, DeleteAllOnEitherStoreTest,
                         ::testing::Values(testing::StoreKind::kMemory, testing::StoreKind::kFiles),
                         testing::StoreKindName);

// Another process (here another handle) holding a database keeps the engine from deleting it:
// the deletion stops there and says so.
TEST(DeleteAllOnFiles, ADatabaseHeldOpenElsewhereFailsAndStopsThere) {
    std::string pattern = ::testing::TempDir() + "horavel-store-XXXXXX";
    // mkdtemp replaces the Xs in place, making a folder of the test's own.
    const std::string folder = mkdtemp(pattern.data());
    RecordStore& store = RecordStore::Instance();
    {
        auto abc = testdata::SmallCompany("ABC", "Abbott");
        fixtures::WriteCompanyList(store, folder, {abc});
        fixtures::WriteCompany(store, folder, abc);
        Databases databases(store, folder);
        ASSERT_TRUE(databases.StartupOpen());
        // This handle, opened apart from the catalogue, holds ABC's projects database through the
        // deletion.
        const Handle held = store.Open(1, folder + "/ABCProjects-Hrvl", 0, 0, 0, 0, 3);
        ASSERT_NE(held, 0);
        databases.DeletingDatabases = true;
        EXPECT_FALSE(DeleteAllDatabases(databases));
        // Closed before the checks, so only the deletion found it held.
        store.Close(held);
        EXPECT_FALSE(store.DatabaseExists(folder + "/ABCCustomers-Hrvl")) << "deleted before";
        EXPECT_TRUE(store.DatabaseExists(folder + "/ABCProjects-Hrvl"));
        EXPECT_TRUE(store.DatabaseExists(folder + "/ABCActivities-Hrvl")) << "the rest stays";
        EXPECT_TRUE(store.DatabaseExists(folder + "/Company-Hrvl"));
    }
    // Runs after the scope, so the catalogue is destroyed before its folder is removed.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace horavel::store
