// Real launches of a client that records how it was started: whatever the MAS folder, the
// host or the data folder hold, only the client at the resolved path runs, from Home, and
// each value arrives as one argument.

#include <gtest/gtest.h>

#include "sync/command_line.h"
#include "sync/configure_rules.h"
#include "sync/qt_process_launcher.h"
#include "sync/sync_launcher.h"
#include "sync/tests/fake_configure_view.h"
#include "sync/tests/fakes.h"
#include "sync/tests/mas_folder.h"
#include "sync/tests/store_data.h"

namespace horavel::sync {
namespace {

namespace fs = std::filesystem;
using testing::MasKind;

// Used as a folder name on the MAS path, it holds quotes, $( ), backticks, ;, &, |, > and trailing
// backslashes, so a launch that passed the path through a shell would create a file named PWNED.
constexpr const char* kHostileName = R"(it's "x" $(touch PWNED) ; & | > `touch PWNED` y\" z\)";

// The recording client writes each argument it received followed by a NUL byte; splitting on NULs
// rebuilds the list, and any bytes after the last NUL are dropped.
std::vector<std::string> RecordedArguments(const std::string& file) {
    const std::string bytes = testing::ReadFile(file);
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        args.push_back(bytes.substr(start, end - start));
    }
    return args;
}

// Searches the whole temporary tree and also the current directory, where a relative "touch PWNED"
// run by a shell would land.
bool AnythingNamedPwned(const std::string& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename() == "PWNED") return true;
    }
    return fs::exists("PWNED");
}

class ProcessLaunchTest : public ::testing::Test {
  protected:
    // Sets up the core application before any QtProcessLauncher is built, and writes company AAA
    // so the global options exist before RunSync reads them.
    ProcessLaunchTest() {
        testing::EnsureCoreApplication();
        fs::create_directories(dataFolder);
        testing::WriteCompanies(store, databases, {testing::Company("AAA", 0)});
    }

    // Makes the installation with the recording client in its `home`, and accepts it in the
    // configuration window with the given host and port.
    void Configure(MasKind kind, const std::string& host, const std::string& port) {
        testing::MakeMasFolder(mas, kind, "home");
        // The recorder takes the client's name inside home, so the client the launcher resolves is
        // the one that writes arguments.bin and started-in.txt.
        fs::copy_file(HORAVEL_RECORDING_CLIENT, mas + "/home/pvxwin32.exe");
        testing::FakeConfigureView view;
        testing::MemorySettings settings;
        testing::ScriptedChooser chooser;
        SyncFlags flags;
        // Accept stores the MAS folder, host and port that the later RunSync reads; the unloaded
        // check confirms Accept took the values instead of refusing them.
        ConfigureRules rules(view, messages, settings, chooser, flags, {dataFolder, "", ""});
        view.texts["txtMas90Path"] = mas;
        view.texts["tbxHost"] = host;
        view.texts["tbxPort"] = port;
        rules.Accept();
        ASSERT_TRUE(rules.unloaded());
    }

    void RunSync() {
        SyncFlags flags;
        bool dialogOpen = false;
        // The real launcher and the real snapshot keeper, so the client truly starts as its own
        // process.
        QtProcessLauncher launcher;
        SyncLauncher(
            databases, messages, launcher, flags, dialogOpen, [] {}, EntrySnapshotKeeper())
            .RunSync();
    }

    testing::TempFolder root;
    // Spaces and double quotes in the data folder name test that the value passed through
    // DataFolderArgument still arrives as one argument.
    const std::string dataFolder = root / R"(Time "Entry" data)";
    const std::string mas = root / (std::string(kHostileName) + "/mas90");
    store::testing::MemoryRecordStore store;
    store::Databases databases{store, dataFolder};
    testing::RecordingMessages messages;
};

TEST_F(ProcessLaunchTest, Mas90ClientGetsEachValueAsOneArgumentFromItsHome) {
    Configure(MasKind::kMas90, "", "");
    const fs::path before = fs::current_path();
    RunSync();

    // No message told means every step up to and including the launch succeeded.
    EXPECT_TRUE(messages.told.empty());
    EXPECT_EQ(RecordedArguments(mas + "/home/arguments.bin"),
              (std::vector<std::string>{"-hd", mas + "/launcher/sota.ini",
                                        mas + "/qr/qr_startup.m4p", "-ARG", "RUN_DIRECT", "UION",
                                        "*", "DORIVO", DataFolderArgument(dataFolder)}));
    // started-in.txt holds the client's working directory and a newline; the canonical form is
    // compared because the temporary path may resolve through links.
    EXPECT_EQ(testing::ReadFile(mas + "/home/started-in.txt"),
              fs::canonical(mas + "/home").string() + "\n");
    // The launch must leave the test's own working directory unchanged.
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(AnythingNamedPwned(root.path()));
}

TEST_F(ProcessLaunchTest, Mas200HostAndPortStayInsideTheirArguments) {
    // Host and port both carry shell syntax; each must reach the client as a single argument,
    // unchanged.
    const std::string host = R"(srv" & touch PWNED ; echo ")";
    const std::string port = R"(1 $(touch PWNED)\)";
    Configure(MasKind::kMas200, host, port);
    RunSync();

    EXPECT_TRUE(messages.told.empty());
    EXPECT_EQ(RecordedArguments(mas + "/home/arguments.bin"),
              (std::vector<std::string>{"-hd", mas + "/launcher/sota.ini", "QR_Client", "-ARG",
                                        host, port, "QR_DIRECT", "-ARG=RUN_DIRECT", "UION", "*",
                                        "DORIVO", DataFolderArgument(dataFolder)}));
    EXPECT_FALSE(AnythingNamedPwned(root.path()));
}

}  // namespace
}  // namespace horavel::sync
