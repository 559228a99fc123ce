#pragma once
// The program end to end over the demo: a MAS installation whose ProvideX client is the sync
// program's stand-in (a real process working through Pellatonlib), an empty data folder, and
// the real main window on the offscreen platform with the program's other windows. The test
// target defines PVXWIN32_PATH, COMHOST_PATH, PELLATONLIB_PATH and LAY_OUT_DEMO_SCRIPT.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/rules/entry_rules.h"
#include "app/tests/support/test_application.h"
#include "app/tests/support/test_support.h"
#include "app/widgets/program_windows.h"
#include "app/widgets/qt_shell.h"

namespace horavel::app::testing {

class DemoEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestApplication();
        const std::string layout = "PVXWIN32='" PVXWIN32_PATH "' COMHOST='" COMHOST_PATH
                                   "' PELLATONLIB='" PELLATONLIB_PATH "' '" LAY_OUT_DEMO_SCRIPT
                                   "' . '" +
                                   demo.path() + "' --no-sync > /dev/null";
        ASSERT_EQ(std::system(layout.c_str()), 0);
        ::setenv("HORAVEL_HOME", data.c_str(), 1);
        ::setenv("HORAVEL_COM_REGISTRY",
                 (std::filesystem::path(demo.path()) / "com-registry.json").c_str(), 1);
        secondary.Attach(program.databases(), program.flags().DialogOpen);
    }

    // Presses the main window's Sync button; the stand-in runs before the click returns.
    void PressSync() {
        auto* sync = shell.window()->findChild<QPushButton*>("cmdSync");
        ASSERT_NE(sync, nullptr);
        QTest::mouseClick(sync, Qt::LeftButton);
    }
    QString Panel1() { return shell.window()->findChild<QLabel*>("StatusBar1Panel1")->text(); }

    TempFolder demo{"horavel-e2e"};
    std::filesystem::path data = std::filesystem::path(demo.path()) / "Time Entry";
    store::RecordStore& store = store::RecordStore::Instance();
    QtShell shell;
    ScriptedMessages messages;
    FixedClock clock;
    ProgramWindows secondary{messages, clock};
    Program program{store, data.string(), shell, messages, clock, secondary, EntryRulesEditors()};
};

}  // namespace horavel::app::testing
