// The windows on the offscreen platform, found by their controls' names.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "sync/command_line.h"
#include "sync/settings_file.h"
#include "sync/tests/fakes.h"
#include "sync/tests/mas_folder.h"
#include "sync/tests/store_data.h"
#include "sync/windows/folder_browser.h"
#include "sync/windows/sync_commands.h"

namespace horavel::sync {
namespace {

using testing::MasKind;

// Runs `act` on the modal window once it shows.
void WhenShown(std::function<void(QWidget*)> act) {
    // A zero-delay timer runs only once the event loop turns, which happens inside the dialog's
    // exec(), so the action sees the window while it is showing; WhenShown must be called before
    // the command that opens the window, because that command blocks.
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        act(window);
    });
}

// Clicks an option button on its indicator (a wide button's middle may lie past its text).
void Choose(QRadioButton* option) {
    // Clicking at x 6 hits the indicator near the left edge; on a button 20 pixels high the click
    // lands at (6, 10).
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

// Records a non-fatal failure that names the control when no child of that type and name exists,
// and returns nullptr in that case.
template <typename T>
T* Find(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Sets up one company, ABC, made current with its databases opened and its employee loaded. The
// commands get fakes for messages, launcher, settings and chooser, and an entry keeper that always
// returns Ok.
class WindowsTest : public ::testing::Test {
  protected:
    WindowsTest() {
        auto abc = testing::Company("ABC", 0);
        abc.options.fields[13] = "1";
        testing::WriteCompanies(store, databases, {abc});
        databases.SyncInProgress = false;
        databases.setCurrentCompany("ABC");
        databases.OpenCompanyDatabases();
        databases.LoadEmployee();
    }

    testing::TempFolder data;
    store::testing::MemoryRecordStore store;
    store::Databases databases{store, data.path()};
    testing::RecordingMessages messages;
    testing::FakeLauncher launcher;
    testing::MemorySettings settings;
    testing::ScriptedChooser chooser;
    // Passed to SyncCommands by reference, so the tests can read it both while a window is up and
    // after it closes.
    bool dialogOpen = false;
    SyncCommands commands{
        databases, messages, dialogOpen, launcher, settings, chooser, [](store::Databases&) {
            return codec::Status::Ok();
        }};
};

// Escape hides the window and keeps its state for the next showing, while Cancel unloads it so the
// next showing loads afresh from the settings.
TEST_F(WindowsTest, ConfigureShowsTheMas200ClientAndEscapeKeepsItLoaded) {
    const std::string mas = data / "apps/mas90";
    testing::MakeMasFolder(mas, MasKind::kMas200);
    ASSERT_TRUE(WriteSyncSettings(SettingsFilePath(data.path()), {mas, "x"}).ok());
    // The stored host "SRV" appears in tbxHost.
    settings.entries = {{"MAS200/Host", "SRV"}, {"MAS200/Port", "7"}};

    WhenShown([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), "frmConfigure");
        EXPECT_EQ(w->windowTitle(), "Configure");
        EXPECT_TRUE(Find<QRadioButton>(w, "optMas90(1)")->isChecked());
        EXPECT_EQ(Find<QRadioButton>(w, "optMas90(0)")->text(), "MAS 90");
        EXPECT_EQ(Find<QLabel>(w, "lblMas90Path")->text(), "MAS 200 Path");
        EXPECT_EQ(Find<QLineEdit>(w, "txtMas90Path")->text().toStdString(), mas);
        EXPECT_EQ(Find<QLineEdit>(w, "tbxHost")->text(), "SRV");
        EXPECT_EQ(Find<QPushButton>(w, "cmdAccept")->text(), "&Accept");
        EXPECT_EQ(Find<QLabel>(w, "StatusBar1Panel3")->text(), "ABC");
        EXPECT_NE(Find<QWidget>(w, "cmdBrowse"), nullptr);
        EXPECT_EQ(w->focusWidget(), Find<QPushButton>(w, "cmdAccept"));
        Choose(Find<QRadioButton>(w, "optMas90(0)"));
        // Choosing MAS 90 disables the MAS 200 host box.
        EXPECT_FALSE(Find<QLineEdit>(w, "tbxHost")->isEnabled());
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // Blocks in exec() until the queued action ends the dialog.
    commands.ShowConfiguration();

    WhenShown([&](QWidget* w) {
        // Still loaded: the MAS 90 choice made before Escape is showing.
        EXPECT_TRUE(Find<QRadioButton>(w, "optMas90(0)")->isChecked());
        QTest::mouseClick(Find<QPushButton>(w, "cmdCancel"), Qt::LeftButton);
    });
    commands.ShowConfiguration();

    WhenShown([&](QWidget* w) {
        // Unloaded by Cancel: loaded afresh from the settings.
        EXPECT_TRUE(Find<QRadioButton>(w, "optMas90(1)")->isChecked());
        QTest::mouseClick(Find<QPushButton>(w, "cmdCancel"), Qt::LeftButton);
    });
    commands.ShowConfiguration();
    // None of the three showings sent a message.
    EXPECT_TRUE(messages.told.empty());
}

TEST_F(WindowsTest, AcceptByItsAccessKeyCleansThePathFirst) {
    const std::string mas = data / "apps/mas90";
    testing::MakeMasFolder(mas, MasKind::kMas90);
    ASSERT_TRUE(WriteSyncSettings(SettingsFilePath(data.path()), {mas, "x"}).ok());

    WhenShown([&](QWidget* w) {
        // Access keys reach only the active window.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        auto* path = Find<QLineEdit>(w, "txtMas90Path");
        path->setFocus();
        // With data at "/tmp/x" this gives "//tmp/x//apps/mas90//"; the settings must come back
        // with the clean path.
        path->setText(QString::fromStdString("/" + data.path() + "//apps/mas90//"));
        QTest::keyClick(w, Qt::Key_A, Qt::AltModifier);
        // The access key presses the button a moment later, as a visible click.
        if (!QTest::qWaitFor([w] { return !w->isVisible(); })) {
            ADD_FAILURE() << "Alt+A did not press cmdAccept";
            QTest::mouseClick(Find<QPushButton>(w, "cmdCancel"), Qt::LeftButton);
        }
    });
    commands.ShowConfiguration();

    // The settings file holds the path line, then the arguments line, each ending in CR LF as
    // WriteTextFile writes them.
    EXPECT_EQ(testing::ReadFile(SettingsFilePath(data.path())),
              mas + "\r\n" + Mas90Arguments(mas) + "\r\n");
    EXPECT_TRUE(messages.told.empty());
}

TEST_F(WindowsTest, SyncWithAnInvalidPathOpensTheConfigurationOnItsPathBox) {
    const std::string mas = data / "apps/mas90";
    // The MAS folder is made without its Home part, so the stored path fails the check when a sync
    // runs.
    testing::MakeMasFolder(mas, MasKind::kMas90, "Home", /*withHome=*/false);
    ASSERT_TRUE(WriteSyncSettings(SettingsFilePath(data.path()), {mas, Mas90Arguments(mas)}).ok());
    databases.SyncInProgress = true;

    // Copied inside the window, because dialogOpen is cleared once the window closes.
    bool dialogOpenWhileShown = false;
    WhenShown([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), "frmConfigure");
        EXPECT_EQ(w->focusWidget(), Find<QLineEdit>(w, "txtMas90Path"));
        // RunSync turns quitting on the last window off for the whole run and restores it
        // afterwards, as checked below.
        EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
        dialogOpenWhileShown = dialogOpen;
        QTest::mouseClick(Find<QPushButton>(w, "cmdCancel"), Qt::LeftButton);
    });
    commands.RunSync();

    EXPECT_EQ(
        messages.told,
        (std::vector<testing::Told>{{kInvalidPathMessage, SyncMessages::Icon::kExclamation}}));
    EXPECT_TRUE(commands.flags().ConfigureAfterPathError);
    EXPECT_TRUE(dialogOpenWhileShown);
    EXPECT_FALSE(dialogOpen);
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    // The invalid path stops the sync before anything is launched.
    EXPECT_EQ(launcher.runs, 0);
}

TEST_F(WindowsTest, SyncOptionsShowTheChoiceAndAcceptStoresIt) {
    WhenShown([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), "frmSyncOptions");
        EXPECT_EQ(w->windowTitle(), "Sync");
        EXPECT_TRUE(Find<QRadioButton>(w, "optSyncOption1")->isChecked());
        EXPECT_EQ(Find<QRadioButton>(w, "optSyncOption1")->text(), "Computer updates MAS 90");
        EXPECT_EQ(Find<QRadioButton>(w, "optSyncOption2")->text(), "MAS 90 updates Computer");
        EXPECT_EQ(Find<QLabel>(w, "lblSyncOptionDesc")->text(),
                  "This sync option will upload Horavel entries made on the Computer.");
        Choose(Find<QRadioButton>(w, "optSyncOption2"));
        // Choosing option 2 replaces the description with the warning text.
        EXPECT_TRUE(Find<QLabel>(w, "lblSyncOptionDesc")->text().startsWith("W A R N I N G !!!\n"));
        QTest::mouseClick(Find<QPushButton>(w, "cmdAccept"), Qt::LeftButton);
    });
    commands.ShowSyncOptions();
    // Accept stores the chosen option in the company's options.
    EXPECT_EQ(databases.options().SyncOption(), "2");
}

TEST_F(WindowsTest, FolderBrowserStartsAtTheFolderWithThePromptAndCaption) {
    std::filesystem::create_directories(data / "apps");
    FolderBrowser browser;
    WhenShown([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Browse for Folder");
        EXPECT_EQ(Find<QLabel>(w, "lblBrowsePrompt")->text(),
                  "Please select the MAS 90 or MAS 200 client installation to synchronize with. "
                  "Horavel Rezevi will append MAS90.");
        // The dialog opens at the folder passed to ChooseFolder.
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), data / "apps");
        dialog->reject();
    });
    // A rejected dialog gives no folder.
    EXPECT_EQ(browser.ChooseFolder(data / "apps"), std::nullopt);
}

}  // namespace
}  // namespace horavel::sync

// The widgets need their application for the whole run, and it must go before the statics
// that Qt tears down at exit.
// Listing the tests runs this too, outside the test environment: offscreen unless told.
int main(int argc, char** argv) {
    // The platform is chosen when QApplication is built, so the variable must be set before that;
    // a platform already set outside is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
