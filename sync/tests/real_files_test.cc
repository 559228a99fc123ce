// The bookkeeping before a synchronisation and the sync-option write, over the record store
// engine on files in a folder of the test's own.

#include <gtest/gtest.h>

#include "store/entry_snapshots.h"
#include "sync/command_line.h"
#include "sync/entries_exist.h"
#include "sync/settings_file.h"
#include "sync/sync_launcher.h"
#include "sync/sync_options_rules.h"
#include "sync/tests/fakes.h"
#include "sync/tests/mas_folder.h"
#include "sync/tests/store_data.h"

namespace horavel::sync {
namespace {

using store::Db;

// Runs the record store singleton on real files in a temporary folder, so each database opened,
// deleted or written here is a file on disk.
class RealFilesTest : public ::testing::Test {
  protected:
    // Opens the global options, reads the first record and closes again, returning its
    // Entries_Exist flag, "Y" or "N".
    std::string GlobalEntriesExist() {
        databases.Open(Db::kGlobalOptions);
        store::GlobalOptionsRecord record;
        store.MoveFirst(databases.handle(Db::kGlobalOptions));
        EXPECT_TRUE(databases.ReadGlobalOptions(record));
        databases.Close(Db::kGlobalOptions);
        return record.Entries_Exist;
    }

    // A MAS 90 installation that the settings file points at.
    void ConfigureMas90() {
        const std::string mas = folder / "mas90";
        // Uses the helper's default home folder name, with the MAS 90 command line built from the
        // same folder.
        testing::MakeMasFolder(mas, testing::MasKind::kMas90);
        ASSERT_TRUE(
            WriteSyncSettings(SettingsFilePath(folder.path()), {mas, Mas90Arguments(mas)}).ok());
    }
    // The Sync button's launch, the entries kept first, with `launcher` as the client.
    void RunSync(testing::FakeLauncher& launcher) {
        SyncFlags flags;
        bool dialogOpen = false;
        // Marks a synchronisation as running, the state WriteCompanies also leaves, before the
        // Sync button's launch is run.
        databases.SyncInProgress = true;
        SyncLauncher(
            databases, messages, launcher, flags, dialogOpen, [] {}, EntrySnapshotKeeper())
            .RunSync();
    }

    testing::TempFolder folder;
    store::RecordStore& store = store::RecordStore::Instance();
    store::Databases databases{store, folder.path()};
    testing::RecordingMessages messages;
};

TEST_F(RealFilesTest, EntriesExistFollowsTheSecondOfThreeCompanies) {
    // Only BBB, the middle company, has entries, so the flag must come from looking past the first
    // company.
    auto companies = {testing::Company("AAA", 0), testing::Company("BBB", 3),
                      testing::Company("CCC", 0)};
    testing::WriteCompanies(store, databases, companies);
    ASSERT_TRUE(RecordEntriesExist(databases, messages));
    EXPECT_EQ(GlobalEntriesExist(), "Y");

    // Emptied by the synchronisation: the next check finds none.
    store.DeleteDatabase(*databases.PathOf(Db::kEntries, "BBB"), 0, 0);
    // CreateEntries works on the current company, so BBB is selected first to make its entries
    // database again, empty.
    databases.setCurrentCompany("BBB");
    ASSERT_TRUE(databases.CreateEntries());
    ASSERT_TRUE(RecordEntriesExist(databases, messages));
    EXPECT_EQ(GlobalEntriesExist(), "N");
    EXPECT_TRUE(messages.told.empty());
}

TEST_F(RealFilesTest, ASnapshotRefusedStopsTheSyncBeforeTheClientStarts) {
    testing::WriteCompanies(store, databases, {testing::Company("AAA", 2)});
    ConfigureMas90();
    testing::FakeLauncher launcher;
    // Where the snapshots folder belongs, a file: nothing can be written there.
    testing::WriteFile(folder / "snapshots", "in the way");

    RunSync(launcher);
    EXPECT_EQ(launcher.runs, 0);
    ASSERT_EQ(messages.told.size(), 1u);
    // rfind with position 0 only matches at the start, making this a starts-with test on the
    // message.
    EXPECT_EQ(messages.told[0].text.rfind("Unable to keep a snapshot of the entries of company "
                                          "AAA (Cannot create the folder ",
                                          0),
              0u)
        << messages.told[0].text;
    // The reason in parentheses is the operating system's text for creating a folder where a file
    // stands.
    EXPECT_NE(messages.told[0].text.find("Not a directory). Sync unsuccessful."),
              std::string::npos);

    std::filesystem::remove(folder / "snapshots");
    // With the file gone the same launch succeeds: one client run, one snapshot, and no message
    // beyond the first.
    RunSync(launcher);
    EXPECT_EQ(launcher.runs, 1);
    EXPECT_EQ(store::ListSnapshots(folder.path(), "AAA").size(), 1u);
    EXPECT_EQ(messages.told.size(), 1u);
}

// The entries of a company the company list lacks are kept before the synchronisation all
// the same, and the synchronisation goes on.
TEST_F(RealFilesTest, EntriesOfACompanyMissingFromTheListAreKeptBeforeTheSync) {
    testing::WriteCompanies(store, databases, {testing::Company("AAA", 1)});
    // ZZZ gets databases on disk but no row in the company list.
    store::fixtures::WriteCompany(store, folder.path(), testing::Company("ZZZ", 3));
    ConfigureMas90();
    testing::FakeLauncher launcher;
    RunSync(launcher);

    EXPECT_EQ(launcher.runs, 1);
    EXPECT_TRUE(messages.told.empty());
    EXPECT_EQ(store::ListSnapshots(folder.path(), "AAA").size(), 1u);
    const auto unlisted = store::ListSnapshots(folder.path(), "ZZZ");
    ASSERT_EQ(unlisted.size(), 1u);
    // Reading the snapshot back shows it holds all three of ZZZ's entries.
    const auto summary = store::SummarizeSnapshot(store, unlisted[0]);
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(summary.value().entries, 3);
}

// Swallows every view call; only what ends up in the stored options matters here.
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
    // Option 3 is the "No Sync" choice.
    rules.OptionClicked(3);
    rules.Accept();
    databases.CloseAll();

    // A fresh Databases over the same folder reads the options from disk, not from the first
    // instance's memory.
    store::Databases reopened(store, folder.path());
    reopened.setCurrentCompany("AAA");
    ASSERT_TRUE(reopened.OpenCompanyDatabases());
    EXPECT_EQ(reopened.options().SyncOption(), "3");
    // A field the window never touches keeps its value, so Accept rewrote only the sync option.
    EXPECT_EQ(reopened.options().Customer_Label(), "Customer");
    reopened.CloseAll();
    EXPECT_TRUE(messages.told.empty());
}

}  // namespace
}  // namespace horavel::sync
