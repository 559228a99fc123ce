// The bookkeeping before a synchronisation and the sync-option write, over the record store
// engine on files in a folder of the test's own.

#include <gtest/gtest.h>

#include "sync/entries_exist.h"
#include "sync/sync_options_rules.h"
#include "sync/tests/fakes.h"
#include "sync/tests/mas_folder.h"
#include "sync/tests/store_data.h"

namespace horavel::sync {
namespace {

using store::Db;

class RealFilesTest : public ::testing::Test {
  protected:
    std::string GlobalEntriesExist() {
        databases.Open(Db::kGlobalOptions);
        store::GlobalOptionsRecord record;
        store.MoveFirst(databases.handle(Db::kGlobalOptions));
        EXPECT_TRUE(databases.ReadGlobalOptions(record));
        databases.Close(Db::kGlobalOptions);
        return record.Entries_Exist;
    }

    testing::TempFolder folder;
    store::RecordStore& store = store::RecordStore::Instance();
    store::Databases databases{store, folder.path()};
    testing::RecordingMessages messages;
};

TEST_F(RealFilesTest, EntriesExistFollowsTheSecondOfThreeCompanies) {
    auto companies = {testing::Company("AAA", 0), testing::Company("BBB", 3),
                      testing::Company("CCC", 0)};
    testing::WriteCompanies(store, databases, companies);
    ASSERT_TRUE(RecordEntriesExist(databases, messages));
    EXPECT_EQ(GlobalEntriesExist(), "Y");

    // Emptied by the synchronisation: the next check finds none.
    store.DeleteDatabase(*databases.PathOf(Db::kEntries, "BBB"), 0, 0);
    databases.setCurrentCompany("BBB");
    ASSERT_TRUE(databases.CreateEntries());
    ASSERT_TRUE(RecordEntriesExist(databases, messages));
    EXPECT_EQ(GlobalEntriesExist(), "N");
    EXPECT_TRUE(messages.told.empty());
}

class NullSyncOptionsView : public SyncOptionsView {
  public:
    void SetOptionCaption(int, const std::string&) override {}
    void SetOptionChecked(int) override {}
    void SetDescription(const std::string&) override {}
    void SetStatusPanel(int, const std::string&) override {}
    void Hide() override {}
    void Unload() override {}
};

TEST_F(RealFilesTest, AcceptedSyncOptionIsInTheCompanysOptionsFile) {
    testing::WriteCompanies(store, databases, {testing::Company("AAA", 0)});
    databases.SyncInProgress = false;
    databases.setCurrentCompany("AAA");
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    NullSyncOptionsView view;
    SyncOptionsRules rules(view, databases, messages);
    rules.Load();
    rules.OptionClicked(3);
    rules.Accept();
    databases.CloseAll();

    store::Databases reopened(store, folder.path());
    reopened.setCurrentCompany("AAA");
    ASSERT_TRUE(reopened.OpenCompanyDatabases());
    EXPECT_EQ(reopened.options().SyncOption(), "3");
    EXPECT_EQ(reopened.options().Customer_Label(), "Customer");
    reopened.CloseAll();
    EXPECT_TRUE(messages.told.empty());
}

}  // namespace
}  // namespace horavel::sync
