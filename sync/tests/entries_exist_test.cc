/*
 * Tests RecordEntriesExist against a record store in memory under /data. The function writes "Y"
 * or "N" into field 1 of the global options record, depending on whether a listed company has
 * entries. Other fields keep their values and no store handle is left open. Without a company list
 * nothing is written and true is returned. A store failure is told and false is returned.
 */
#include "sync/entries_exist.h"

#include <gtest/gtest.h>

#include "sync/tests/fakes.h"
#include "sync/tests/store_data.h"

namespace horavel::sync {
namespace {

using store::testing::MemoryRecordStore;
using testing::Company;
using testing::GlobalField;

constexpr const char* kFolder = "/data";
// Field 1 of the global options record is the one under test, and field 0 holds the last company.
constexpr int kEntriesExist = 1;

class EntriesExistTest : public ::testing::Test {
  protected:
    MemoryRecordStore store;
    store::Databases databases{store, kFolder};
    testing::RecordingMessages messages;
};

TEST_F(EntriesExistTest, OneCompanyWithEntriesAmongSeveralMakesItY) {
    testing::WriteCompanies(store, databases,
                            {Company("AAA", 0), Company("BBB", 2), Company("CCC", 0)});
    ASSERT_TRUE(RecordEntriesExist(databases, messages));
    EXPECT_EQ(GlobalField(store, kFolder, kEntriesExist), "Y");
    // Field 0 must keep "AAA" after the write.
    EXPECT_EQ(GlobalField(store, kFolder, 0), "AAA");  // Last_Company untouched
    EXPECT_EQ(store.OpenHandleCount(), 0);
    EXPECT_TRUE(messages.told.empty());
}

TEST_F(EntriesExistTest, EmptyOrMissingEntriesDatabasesMakeItN) {
    // Start-up creates AAA's empty entries database; BBB has none at all.
    testing::WriteCompanies(store, databases, {Company("AAA", 0), Company("BBB", 0)});
    // The list is rewritten with a third name, "../x", which has no entries database either, and
    // the result is still "N".
    store::fixtures::WriteCompanyList(store, kFolder,
                                      {Company("AAA", 0), Company("BBB", 0), Company("../x", 0)});
    // AAA's entries database exists but is empty, and BBB's is missing; both count as having no
    // entries.
    ASSERT_TRUE(store.Exists("/data/AAAEntries-Hrvl"));
    ASSERT_FALSE(store.Exists("/data/BBBEntries-Hrvl"));
    ASSERT_TRUE(RecordEntriesExist(databases, messages));
    EXPECT_EQ(GlobalField(store, kFolder, kEntriesExist), "N");
}

TEST_F(EntriesExistTest, WithoutACompanyListNothingIsWrittenAndTheSyncGoesOn) {
    // Only the global options record is created, with field 1 set to "Q". That value must survive,
    // and true must come back, because there is no company list.
    databases.CreateGlobalOptions();
    databases.Open(store::Db::kGlobalOptions);
    databases.AddGlobalOptions({"AAA", "Q", ""});
    databases.Close(store::Db::kGlobalOptions);
    EXPECT_TRUE(RecordEntriesExist(databases, messages));
    EXPECT_EQ(GlobalField(store, kFolder, kEntriesExist), "Q");
    EXPECT_TRUE(messages.told.empty());
}

TEST_F(EntriesExistTest, StoreFailureIsToldStopsTheSyncAndLeavesNothingOpen) {
    testing::WriteCompanies(store, databases, {Company("AAA", 1)});
    // The hook throws StoreError 3049 whenever a record count is taken on an entries database.
    store.onCall = [](std::string_view op, const std::string& path) {
        if (op == "RecordCount" && path.ends_with("Entries-Hrvl")) {
            throw store::StoreError(3049, "damaged");
        }
    };
    // The failure returns false and is told with an exclamation icon rather than a critical one.
    // Every handle is still closed despite the throw.
    EXPECT_FALSE(RecordEntriesExist(databases, messages));
    EXPECT_EQ(
        messages.told,
        (std::vector<testing::Told>{{kEntriesUnknownMessage, SyncMessages::Icon::kExclamation}}));
    EXPECT_EQ(store.OpenHandleCount(), 0);
}

}  // namespace
}  // namespace horavel::sync
