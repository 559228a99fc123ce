/*
 * Tests ConfigureRules, the rules of the window that chooses the MAS installation. The fakes are a
 * view, recorded messages, settings held in memory and a chooser that answers from a queue. Each
 * test gets a MAS 90 installation, a MAS 200 installation whose sota.ini names SRV9 on port 20000,
 * and a settings file path in a temporary data folder. Tests write that file, then drive Load,
 * kind clicks, Browse, Accept, Cancel, Escape or focus events. They check the view's texts,
 * enabled states, looks and focus, the file's bytes, the stored host and port, and what was told.
 */
#include "sync/configure_rules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sync/command_line.h"
#include "sync/settings_file.h"
#include "sync/tests/fake_configure_view.h"
#include "sync/tests/fakes.h"
#include "sync/tests/mas_folder.h"

namespace horavel::sync {
namespace {

using testing::MasKind;
using testing::Told;
using Icon = SyncMessages::Icon;

class ConfigureRulesTest : public ::testing::Test {
  protected:
    ConfigureRulesTest() {
        testing::MakeMasFolder(mas90, MasKind::kMas90);
        testing::MakeMasFolder(mas200, MasKind::kMas200);
        // This file gives Browse a host and port to read when it lands on the MAS 200 folder.
        testing::WriteFile(mas200 + "/Launcher/sota.ini", "[Active Server]\r\nSRV9;20000;\r\n");
    }

    void WriteSettings(const std::string& mas, const std::string& arguments) {
        // An ASSERT inside a void helper ends only the helper, and the test then continues.
        ASSERT_TRUE(WriteSyncSettings(ini, {mas, arguments}).ok());
    }
    std::string Written() { return testing::ReadFile(ini); }

    testing::TempFolder data;
    testing::TempFolder apps;
    const std::string mas90 = apps / "ninety/mas90";
    // Both installations end in "mas90", so their kinds can be told apart only by their marker
    // files.
    const std::string mas200 = apps / "twohundred/mas90";
    const std::string ini = SettingsFilePath(data.path());
    testing::FakeConfigureView view;
    testing::RecordingMessages messages;
    testing::MemorySettings settings;
    testing::ScriptedChooser chooser;
    SyncFlags flags;
    // The last argument gives the data folder and the two texts Load puts in status panels 2 and
    // 3.
    ConfigureRules rules{view, messages, settings, chooser, flags, {data.path(), "007", "ABC"}};
};

TEST_F(ConfigureRulesTest, LoadShowsAMas90Installation) {
    WriteSettings(mas90, Mas90Arguments(mas90));
    rules.Load();
    EXPECT_EQ(view.checked, kMas90);
    EXPECT_EQ(view.texts["txtMas90Path"], mas90);
    EXPECT_EQ(view.texts["lblMas90Path"], "MAS 90 Path");
    // For MAS 90, Load clears the port, which the fake view starts at "10000", and disables and
    // greys the host and port controls.
    EXPECT_EQ(view.texts["tbxHost"], "");
    EXPECT_EQ(view.texts["tbxPort"], "");
    EXPECT_FALSE(view.enabled["tbxHost"]);
    EXPECT_FALSE(view.enabled["lblMAS200Port"]);
    EXPECT_EQ(view.looks["tbxPort"], Look::kButtonFace);
    EXPECT_EQ(view.panels, (std::map<int, std::string>{{2, "007"}, {3, "ABC"}}));
    EXPECT_TRUE(messages.told.empty());
}

TEST_F(ConfigureRulesTest, LoadShowsAMas200ClientWithTheStoredHostAndPort) {
    // The host "H" and port "1" in the arguments line are not what Load shows. Host and port come
    // from the settings store entries.
    WriteSettings(mas200, Mas200Arguments(mas200, "H", "1"));
    settings.entries = {{"MAS200/Host", "STORED"}, {"MAS200/Port", "4242"}};
    rules.Load();
    EXPECT_EQ(view.checked, kMas200);
    EXPECT_EQ(view.texts["txtMas90Path"], mas200);
    EXPECT_EQ(view.texts["lblMas90Path"], "MAS 200 Path");
    EXPECT_EQ(view.texts["tbxHost"], "STORED");
    EXPECT_EQ(view.texts["tbxPort"], "4242");
    EXPECT_TRUE(view.enabled["tbxHost"]);
    EXPECT_EQ(view.looks["tbxHost"], Look::kWindow);
}

TEST_F(ConfigureRulesTest, LoadNeedsOnlyTheFolderLine) {
    // A file holding only the folder line is enough for Load.
    testing::WriteFile(ini, mas90 + "\r\n");
    rules.Load();
    EXPECT_TRUE(messages.told.empty());
    EXPECT_EQ(view.checked, kMas90);
    EXPECT_EQ(view.texts["txtMas90Path"], mas90);
}

TEST_F(ConfigureRulesTest, LoadWithoutUsableSettingsAsksForTheInstallation) {
    // No file, an empty one, and one naming a folder without an installation.
    const std::optional<std::string> contents[] = {std::nullopt, "",
                                                   apps / "nothing" + "\r\nargs\r\n"};
    for (const auto& content : contents) {
        std::filesystem::remove(ini);
        if (content) testing::WriteFile(ini, *content);
        messages.told.clear();
        // Each pass queues one cancelled browse. After three passes the chooser has started three
        // times, which shows Load opened it once per pass, after telling kLocateMessage as
        // critical.
        chooser.answers = {std::nullopt};
        rules.Load();
        EXPECT_EQ(messages.told, (std::vector<Told>{{kLocateMessage, Icon::kCritical}}))
            << content.value_or("no file");
    }
    EXPECT_EQ(chooser.startedAt.size(), 3u);
}

TEST_F(ConfigureRulesTest, SwitchingKindsKeepsEachPathAndTheServer) {
    WriteSettings(mas200, Mas200Arguments(mas200, "", ""));
    settings.entries = {{"MAS200/Host", "SRV"}, {"MAS200/Port", "99"}};
    rules.Load();
    rules.KindClicked(kMas90);
    // No MAS 90 path was loaded, so switching to MAS 90 shows an empty path and host. The MAS 200
    // path, host and port are kept and come back on the next switch.
    EXPECT_EQ(view.texts["txtMas90Path"], "");
    EXPECT_EQ(view.texts["tbxHost"], "");
    view.texts["txtMas90Path"] = "/typed/ninety";
    rules.KindClicked(kMas200);
    EXPECT_EQ(view.texts["txtMas90Path"], mas200);
    EXPECT_EQ(view.texts["tbxHost"], "SRV");
    EXPECT_EQ(view.texts["tbxPort"], "99");
    rules.KindClicked(kMas200);  // clicking the selected option again changes nothing
    rules.KindClicked(kMas90);
    // The path typed while MAS 90 was selected comes back when MAS 90 is selected again.
    EXPECT_EQ(view.texts["txtMas90Path"], "/typed/ninety");
}

TEST_F(ConfigureRulesTest, BrowseAppendsMas90AndTakesTheKindFound) {
    view.texts["txtMas90Path"] = apps / "old/MAS90";
    // Browse appends mas90 to the chosen folder, so "twohundred" leads to the MAS 200
    // installation. "ninety/" shows a trailing slash is accepted, and "nowhere" holds no
    // installation.
    chooser.answers = {apps / "twohundred", apps / "ninety/", apps / "nowhere"};

    rules.Browse();
    // Browsing starts at the folder above the current path, with a trailing slash.
    EXPECT_EQ(chooser.startedAt.back(), apps / "old/");
    EXPECT_EQ(view.checked, kMas200);
    EXPECT_EQ(view.texts["txtMas90Path"], mas200);
    EXPECT_EQ(view.texts["tbxHost"], "SRV9");
    // Host and port are read from the chosen installation's sota.ini.
    EXPECT_EQ(view.texts["tbxPort"], "20000");

    rules.Browse();
    EXPECT_EQ(view.checked, kMas90);
    EXPECT_EQ(view.texts["txtMas90Path"], mas90);
    EXPECT_EQ(view.texts["tbxHost"], "");

    rules.Browse();
    EXPECT_EQ(messages.told, (std::vector<Told>{{kBrowsedNotFoundMessage, Icon::kCritical}}));
    // A browse that finds nothing tells kBrowsedNotFoundMessage as critical and empties the path.
    EXPECT_EQ(view.texts["txtMas90Path"], "");
}

TEST_F(ConfigureRulesTest, CancellingTheBrowserLeavesThePathAlone) {
    view.texts["txtMas90Path"] = mas90;
    // No answer is queued, so the chooser reports a cancel.
    rules.Browse();
    EXPECT_EQ(view.texts["txtMas90Path"], mas90);
    EXPECT_TRUE(messages.told.empty());
}

TEST_F(ConfigureRulesTest, AcceptWritesTheKindFoundWhateverOptionIsSelected) {
    rules.KindClicked(kMas200);
    view.texts["txtMas90Path"] = mas90;
    view.texts["tbxHost"] = "IGNORED";
    rules.Accept();
    // The selected option says MAS 200, but the path's markers say MAS 90. The MAS 90 arguments
    // are written, no host or port is stored, and the typed host is ignored.
    EXPECT_EQ(Written(), mas90 + "\r\n" + Mas90Arguments(mas90) + "\r\n");
    EXPECT_TRUE(settings.entries.empty());
    EXPECT_EQ(view.unloaded, 1);
    EXPECT_TRUE(rules.unloaded());
}

TEST_F(ConfigureRulesTest, AcceptForMas200StoresHostAndPortEvenWhenEmpty) {
    view.texts["txtMas90Path"] = mas200;
    view.texts["tbxHost"] = "";
    view.texts["tbxPort"] = "";
    rules.Accept();
    // The file holds two lines, the folder and the arguments, each ending in CRLF. An empty host
    // and port appear as empty quoted arguments.
    EXPECT_EQ(Written(), mas200 + "\r\n\"" + mas200 +
                             "/launcher/sota.ini\" QR_Client -ARG \"\" \"\" \"QR_DIRECT\" "
                             "-ARG=RUN_DIRECT UION * DORIVO\r\n");
    EXPECT_EQ(settings.entries,
              (std::map<std::string, std::string>{{"MAS200/Host", ""}, {"MAS200/Port", ""}}));
}

TEST_F(ConfigureRulesTest, AnAcceptWhoseFileCannotBeWrittenKeepsNoHostOrPort) {
    // A folder at the settings path makes writing the file fail.
    std::filesystem::create_directory(ini);  // the settings file's place is taken
    view.texts["txtMas90Path"] = mas200;
    view.texts["tbxHost"] = "SRV9";
    view.texts["tbxPort"] = "20000";
    rules.Accept();
    ASSERT_EQ(messages.told.size(), 1u);
    EXPECT_EQ(messages.told[0].icon, Icon::kCritical);
    EXPECT_EQ(view.unloaded, 0) << "the window stays open";
    EXPECT_TRUE(settings.entries.empty()) << "nothing is kept before the file is written";
    rules.Cancel();
    // Cancel after the failed Accept stores nothing either.
    EXPECT_TRUE(settings.entries.empty());
}

TEST_F(ConfigureRulesTest, AcceptWithoutAnInstallationPutsTheLoadTimePathBack) {
    // "kept" stands in the arguments line, so an unchanged file shows the failed Accept wrote
    // nothing.
    WriteSettings(mas90, "kept");
    rules.Load();
    view.texts["txtMas90Path"] = apps / "wrong";
    rules.Accept();
    EXPECT_EQ(messages.told,
              (std::vector<Told>{{std::string(kAcceptNotFoundMessage) + "\r\n" + (apps / "wrong"),
                                  Icon::kCritical}}));
    EXPECT_EQ(view.texts["txtMas90Path"], mas90);
    EXPECT_EQ(Written(), mas90 + "\r\nkept\r\n");
    EXPECT_EQ(view.unloaded, 0);
}

TEST_F(ConfigureRulesTest, EscapeHidesCancelUnloadsAndNeitherStores) {
    WriteSettings(mas90, "kept");
    rules.Load();
    view.texts["txtMas90Path"] = mas200;
    // Escape only hides the window, so the window stays loaded and unloaded() stays false.
    rules.Escape();
    EXPECT_EQ(view.hidden, 1);
    EXPECT_FALSE(rules.unloaded());
    rules.Cancel();
    EXPECT_TRUE(rules.unloaded());
    // Neither Escape nor Cancel changes the file or the stored host and port.
    EXPECT_EQ(Written(), mas90 + "\r\nkept\r\n");
    EXPECT_TRUE(settings.entries.empty());
}

TEST_F(ConfigureRulesTest, FocusGoesToThePathAfterAPathErrorElseToAccept) {
    rules.Activate();
    EXPECT_EQ(view.focus, "cmdAccept");
    flags.ConfigureAfterPathError = true;
    // With the path-error flag set, Activate puts the focus on the path instead of Accept.
    rules.Activate();
    EXPECT_EQ(view.focus, "txtMas90Path");
}

TEST_F(ConfigureRulesTest, PathIsCleanedWhenItLosesTheFocus) {
    view.texts["txtMas90Path"] = "//srv//Apps/mas90/";
    // Losing the focus collapses doubled slashes and drops the trailing slash.
    rules.PathLostFocus();
    EXPECT_EQ(view.texts["txtMas90Path"], "/srv/Apps/mas90");
}

}  // namespace
}  // namespace horavel::sync
