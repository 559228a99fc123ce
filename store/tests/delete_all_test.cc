#include "store/delete_all.h"

#include <gtest/gtest.h>

#include "store/testing/memory_record_store.h"
#include "store/tests/test_data.h"

namespace horavel::store {
namespace {

using testing::MemoryRecordStore;

class DeleteAllTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store.onCall = [this](std::string_view op, const std::string& path) {
            if (op != "DeleteDatabase") return;
            deleted.push_back(path.substr(path.find_last_of('/') + 1));
            if (path == failOn) throw StoreError(75, "Path/File access error");
        };
    }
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
    deleted.clear();

    databases.DeletingDatabases = true;
    EXPECT_TRUE(DeleteAllDatabases(databases));
    EXPECT_EQ(deleted, ExpectedOrder({"ABC", "XYZ"}));
    EXPECT_EQ(store.OpenHandleCount(), 0);
    EXPECT_FALSE(store.Exists("/data/ABCEntries-Hrvl"));
    EXPECT_FALSE(store.Exists("/data/Company-Hrvl"));
}

TEST_F(DeleteAllTest, WithoutACompanyListOnlyTheGlobalDatabasesAreAttempted) {
    EXPECT_TRUE(DeleteAllDatabases(databases));
    EXPECT_EQ(deleted, (std::vector<std::string>{"Company-Hrvl", "GlobalOptions-Hrvl"}));
}

TEST_F(DeleteAllTest, AnErrorStopsAtOnceAndLeavesTheRestInPlace) {
    auto abc = testdata::SmallCompany("ABC", "Abbott");
    fixtures::WriteCompanyList(store, "/data", {abc});
    fixtures::WriteCompany(store, "/data", abc);
    deleted.clear();
    failOn = "/data/ABCDivisions-Hrvl";

    EXPECT_FALSE(DeleteAllDatabases(databases));
    EXPECT_EQ(deleted.back(), "ABCDivisions-Hrvl");
    EXPECT_FALSE(store.Exists("/data/ABCOptions-Hrvl"));
    EXPECT_TRUE(store.Exists("/data/ABCDivisions-Hrvl"));
    EXPECT_TRUE(store.Exists("/data/ABCCustomers-Hrvl"));
    EXPECT_TRUE(store.Exists("/data/Company-Hrvl"));
}

TEST_F(DeleteAllTest, HostileCompanyCodeInTheListDeletesNothingOutsideTheFolder) {
    auto evil = testdata::SmallCompany("../ABC", "Evil");
    evil.code = "../ABC";
    fixtures::WriteCompanyList(store, "/data", {evil});
    deleted.clear();
    EXPECT_TRUE(DeleteAllDatabases(databases));
    EXPECT_EQ(deleted, (std::vector<std::string>{"Company-Hrvl", "GlobalOptions-Hrvl"}));
}

}  // namespace
}  // namespace horavel::store
