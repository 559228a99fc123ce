/*
 * Tests SyncLauncher::RunSync with a fake launcher that records the program, arguments, working
 * directory and run count. Settings are read from mas90.ini, the MAS folder and its Home are
 * checked, entries are counted and recorded in the global options, and the keeper callback runs
 * with every database closed before the client starts from Home. Each failure is told once with an
 * exclamation icon and nothing is launched; a MAS folder lacking Home also opens the configuration
 * window through the callback, with the path-error flag and dialogOpen set only for that call. The
 * working directory is the same after every run.
 */
#include "sync/sync_launcher.h"

#include <gtest/gtest.h>

#include "sync/command_line.h"
#include "sync/entries_exist.h"
#include "sync/qt_process_launcher.h"
#include "sync/settings_file.h"
#include "sync/tests/fakes.h"
#include "sync/tests/mas_folder.h"
#include "sync/tests/store_data.h"

namespace horavel::sync {
namespace {

namespace fs = std::filesystem;
using testing::MasKind;
using testing::Told;
using Icon = SyncMessages::Icon;

class SyncLauncherTest : public ::testing::Test {
  protected:
    // AAA has one entry, so a successful run records "Y" in the global options.
    SyncLauncherTest() { testing::WriteCompanies(store, databases, {testing::Company("AAA", 1)}); }

    // A MAS 90 folder under masRoot and the settings file naming it.
    std::string InstallMas90(const char* name, const char* home = "Home", bool withHome = true) {
        const std::string mas = masRoot / name;
        // withHome false leaves the MAS folder without its Home folder, the path-error case.
        testing::MakeMasFolder(mas, MasKind::kMas90, home, withHome);
        fs::create_directories(databases.dataFolder());
        EXPECT_TRUE(
            WriteSyncSettings(SettingsFilePath(databases.dataFolder()), {mas, Mas90Arguments(mas)})
                .ok());
        return mas;
    }

    void Run(ProcessLauncher& with) {
        // The callbacks capture state at the moment they are called: the configure one records the
        // flag and dialogOpen, the keeper one the open handle count and how many launches had
        // already happened, and returns keeper.result.
        SyncLauncher sync(
            databases, messages, with, flags, dialogOpen,
            [this] {
                configureShown++;
                flagsWhileConfiguring = flags.ConfigureAfterPathError;
                dialogOpenWhileConfiguring = dialogOpen;
            },
            [this](store::Databases&) {
                keeper.runs++;
                keeper.openHandlesWhenRun = store.OpenHandleCount();
                launchesBeforeKeeping = launcher.runs;
                return keeper.result;
            });
        sync.RunSync();
    }

    testing::TempFolder data;
    testing::TempFolder masRoot;
    store::testing::MemoryRecordStore store;
    // The space in "Time Entry" shows how the data folder argument is rewritten.
    store::Databases databases{store, data / "Time Entry"};
    testing::RecordingMessages messages;
    testing::FakeLauncher launcher;
    SyncFlags flags;
    bool dialogOpen = false;
    int configureShown = 0;
    bool flagsWhileConfiguring = false;
    bool dialogOpenWhileConfiguring = false;
    testing::CountingKeeper keeper;
    // Stays -1 unless the keeper runs.
    int launchesBeforeKeeping = -1;
};

TEST_F(SyncLauncherTest, ClientStartsFromHomeWithTheCommandLineAndTheDirectoryComesBack) {
    fs::create_directories(databases.dataFolder());
    const std::string mas = masRoot / "Apps/MAS90";
    // A lowercase "home" folder; the client is still found inside it.
    testing::MakeMasFolder(mas, MasKind::kMas90, "home");
    ASSERT_TRUE(
        WriteSyncSettings(SettingsFilePath(databases.dataFolder()), {mas, Mas90Arguments(mas)})
            .ok());
    const fs::path before = fs::current_path();
    // Set beforehand so the test can see a successful run clear it.
    flags.ConfigureAfterPathError = true;

    Run(launcher);

    EXPECT_TRUE(messages.told.empty());
    ASSERT_EQ(launcher.runs, 1);
    EXPECT_EQ(launcher.program, mas + "/home/pvxwin32.exe");
    EXPECT_EQ(launcher.arguments,
              (std::vector<std::string>{"-hd", mas + "/launcher/sota.ini",
                                        mas + "/qr/qr_startup.m4p", "-ARG", "RUN_DIRECT", "UION",
                                        "*", "DORIVO", data / "Time*Entry"}));
    // Compared canonically because the temporary path may resolve through links.
    EXPECT_EQ(fs::path(launcher.directory), fs::canonical(mas + "/home"));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(flags.ConfigureAfterPathError);
    // Field 1 of the global options record reads "Y", taken from AAA's one entry before the
    // launch.
    EXPECT_EQ(testing::GlobalField(store, databases.dataFolder(), 1), "Y");
    EXPECT_EQ(store.OpenHandleCount(), 0);
    // The entries were kept once, with every database closed, before the client started.
    EXPECT_EQ(keeper.runs, 1);
    EXPECT_EQ(keeper.openHandlesWhenRun, 0);
    // Zero launches when the keeper ran means the snapshot was taken before the client started.
    EXPECT_EQ(launchesBeforeKeeping, 0);
}

TEST_F(SyncLauncherTest, EntriesThatCannotBeKeptStopTheLaunch) {
    const std::string mas = InstallMas90("mas90");
    // The message carries the company code and the error text, not the number 61.
    keeper.result = codec::Error{61, "AAA", "Cannot write x.partial: No space left on device"};
    const fs::path before = fs::current_path();

    Run(launcher);

    EXPECT_EQ(launcher.runs, 0);
    EXPECT_EQ(messages.told,
              (std::vector<Told>{{"Unable to keep a snapshot of the entries of company AAA "
                                  "(Cannot write x.partial: No space left on device). Sync "
                                  "unsuccessful.",
                                  Icon::kExclamation}}));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(store.OpenHandleCount(), 0);
}

TEST_F(SyncLauncherTest, EachFailureIsToldAndNothingIsLaunched) {
    const std::string mas90 = masRoot / "mas90";
    testing::MakeMasFolder(mas90, MasKind::kMas90);
    const std::string empty = masRoot / "empty";
    testing::MakeMasFolder(empty, MasKind::kNone);
    fs::create_directories(databases.dataFolder());
    const std::string ini = SettingsFilePath(databases.dataFolder());

    const struct {
        const char* what;
        std::string settings;  // empty: no settings file
        Told told;
    } cases[] = {
        {"no settings file", "", {"Error #53 (File not found).", Icon::kExclamation}},
        {"one line", mas90 + "\r\n", {"Error #62 (Input past end of file).", Icon::kExclamation}},
        {"no installation", empty + "\r\nargs\r\n", {kUnableToLaunchMessage, Icon::kExclamation}},
    };
    for (const auto& c : cases) {
        fs::remove(ini);
        // An empty settings text means the file is left deleted.
        if (!c.settings.empty()) testing::WriteFile(ini, c.settings);
        messages.told.clear();
        Run(launcher);
        EXPECT_EQ(messages.told, std::vector<Told>{c.told}) << c.what;
    }
    EXPECT_EQ(launcher.runs, 0);
    // None of these failures opens the configuration window.
    EXPECT_EQ(configureShown, 0);
}

TEST_F(SyncLauncherTest, MasFolderWithoutHomeOpensTheConfigurationOnThePath) {
    const std::string mas = InstallMas90("mas200", "Home", /*withHome=*/false);
    const fs::path before = fs::current_path();

    Run(launcher);

    EXPECT_EQ(messages.told, (std::vector<Told>{{kInvalidPathMessage, Icon::kExclamation}}));
    EXPECT_EQ(configureShown, 1);
    // During the callback both the path-error flag and dialogOpen were set; dialogOpen is cleared
    // again once it returns.
    EXPECT_TRUE(flagsWhileConfiguring);
    EXPECT_TRUE(dialogOpenWhileConfiguring);
    EXPECT_FALSE(dialogOpen);
    EXPECT_EQ(launcher.runs, 0);
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(SyncLauncherTest, ClientThatCannotStartIsToldWithItsErrorNumber) {
    testing::EnsureCoreApplication();
    const std::string mas = InstallMas90("mas90");
    QtProcessLauncher real;

    // With the real launcher, a Home without the client gives 53, and a client file lacking the
    // execute bit gives 70.
    Run(real);                                                      // no client in Home at all
    testing::WriteFile(mas + "/Home/pvxwin32.exe", "#!/bin/sh\n");  // not executable
    Run(real);

    EXPECT_EQ(messages.told,
              (std::vector<Told>{{"Error #53 (File not found).", Icon::kExclamation},
                                 {"Error #70 (Permission denied).", Icon::kExclamation}}));
}

TEST_F(SyncLauncherTest, EntriesThatCannotBeCountedStopTheLaunch) {
    const std::string mas = InstallMas90("mas90");
    // Throwing on RecordCount makes the entries uncountable, which stops the run with
    // kEntriesUnknownMessage before anything is launched.
    store.onCall = [](std::string_view op, const std::string&) {
        if (op == "RecordCount") throw store::StoreError(3049, "damaged");
    };
    Run(launcher);
    EXPECT_EQ(launcher.runs, 0);
    EXPECT_EQ(messages.told, (std::vector<Told>{{kEntriesUnknownMessage, Icon::kExclamation}}));
}

}  // namespace
}  // namespace horavel::sync
