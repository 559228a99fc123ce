// Every window the program opens fits a 1,280 x 800 screen: the main window, and whatever each of
// its buttons, menu commands and F1 brings up, opened over a company with weeks of entries. The
// commands are found in the main window itself, so a window added later is measured too.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <set>
#include <vector>

#include "app/rules/entry_rules.h"
#include "app/tests/support/test_application.h"
#include "app/tests/support/test_support.h"
#include "app/widgets/entry_list_window.h"
#include "app/widgets/program_windows.h"
#include "app/widgets/qt_shell.h"

namespace horavel::app {
namespace {

constexpr QSize kScreen(1280, 800);

// Commands that act rather than open a window: saving, undoing and deleting the entry,
// synchronising, and deleting every database.
const std::set<QString> kActing = {"cmdOK", "cmdUndo", "cmdDel", "cmdSync", "mnuDeleteDatabases"};

// Measures each window that comes up besides the main window, once the event loop has laid it
// out, then closes it.
class WindowMeter {
  public:
    struct Opening {
        QString name;
        QSize frame;
        QSize minimum;  // what its layout needs
    };

    explicit WindowMeter(QWidget* main) : main_(main) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Measure(); });
        timer_.start();
    }
    // Runs `command`, which returns once a modal window it opened has been closed; a window
    // that is not modal is waited for a moment.
    void Run(const std::function<void()>& command) {
        command();
        QTest::qWait(60);
        Measure();
    }

    std::vector<Opening> openings;

  private:
    void Measure() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == main_ || !w->isVisible() || w->windowType() == Qt::Popup ||
                w->windowType() == Qt::ToolTip) {
                continue;
            }
            // Long enough for a window that sizes itself from its own size to show it.
            QTest::qWait(200);
            if (!w->isVisible()) continue;
            openings.push_back({w->objectName(), w->frameGeometry().size(), w->minimumSizeHint()});
            w->close();
        }
    }

    QWidget* main_;
    QTimer timer_;
};

class WindowsFitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::TestApplication();
        windows.Attach(program.databases(), program.flags().DialogOpen);
        auto abc = testing::SmallCompany("ABC", "Abbott Consulting");
        // Six weeks of days, each with two entries: a long chart.
        for (int day = 0; day < 42; ++day) {
            const codec::DateTime when{codec::DateTime::FromCivil(2024, 2, 1).seconds +
                                       day * codec::DateTime::kSecondsPerDay};
            abc.entries.push_back(testing::Entry("01ACME", "P100", "CONS", when, 75000, 1300000,
                                                 "Retrofit planning"));
            abc.entries.push_back(
                testing::Entry("01BOLT", "P200", "CONS", when, 20000, 1200000, "Warehouse audit"));
        }
        store::fixtures::WriteCompanyList(store, folder, {abc});
        store::fixtures::WriteCompany(store, folder, abc);
        ASSERT_TRUE(program.Startup());
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }
    QWidget& main() { return *shell.window(); }

    store::RecordStore& store = store::RecordStore::Instance();
    testing::TempFolder home{"horavel-fit"};
    std::string folder = home.path();
    QtShell shell;
    testing::ScriptedMessages messages;
    testing::FixedClock clock;
    ProgramWindows windows{messages, clock};
    Program program{store, folder, shell, messages, clock, windows, EntryRulesEditors()};
};

std::vector<QAction*> MenuCommands(QMenuBar* bar) {
    std::vector<QAction*> commands;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->menu() != nullptr) {
                walk(a->menu()->actions());
            } else if (!a->isSeparator()) {
                commands.push_back(a);
            }
        }
    };
    walk(bar->actions());
    return commands;
}

TEST_F(WindowsFitTest, EveryWindowFitsTheScreenAndTheSummaryComesUpTheSameEachTime) {
    WindowMeter meter(&main());
    std::vector<WindowMeter::Opening> all = {
        {main().objectName(), main().frameGeometry().size(), main().minimumSizeHint()}};

    auto* bar = main().findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    for (QAction* action : MenuCommands(bar)) {
        if (kActing.count(action->objectName()) != 0 || !action->isEnabled()) continue;
        meter.Run([&] { action->trigger(); });
    }
    for (QPushButton* button : main().findChildren<QPushButton*>()) {
        if (kActing.count(button->objectName()) != 0 || !button->isVisible() ||
            !button->isEnabled()) {
            continue;
        }
        meter.Run([&] { QTest::mouseClick(button, Qt::LeftButton); });
        // A lookup given up leaves the entry changed; the next command starts from none.
        program.entryList()->ButtonClicked("cmdUndo");
    }
    // The summary once more: it opens at the same size.
    auto* summary = main().findChild<QPushButton*>("cmdHrsSumm");
    ASSERT_NE(summary, nullptr);
    meter.Run([&] { QTest::mouseClick(summary, Qt::LeftButton); });
    meter.Run([&] { QTest::keyClick(&main(), Qt::Key_F1); });
    all.insert(all.end(), meter.openings.begin(), meter.openings.end());

    std::map<QString, std::vector<QSize>> sizes;
    for (const auto& o : all) {
        SCOPED_TRACE(o.name.toStdString() + " " + std::to_string(o.frame.width()) + "x" +
                     std::to_string(o.frame.height()));
        sizes[o.name].push_back(o.frame);
        EXPECT_LE(o.frame.width(), kScreen.width());
        EXPECT_LE(o.frame.height(), kScreen.height());
        EXPECT_LE(o.minimum.width(), kScreen.width()) << "its layout needs more than the screen";
        EXPECT_LE(o.minimum.height(), kScreen.height());
    }
    for (const char* name : {"frmEntryList", "frmHrsSumm", "frmTransFilter", "frmLookup"}) {
        EXPECT_EQ(sizes.count(name), 1u) << name << " was not opened";
    }
    ASSERT_EQ(sizes["frmHrsSumm"].size(), 2u);
    EXPECT_EQ(sizes["frmHrsSumm"][0], sizes["frmHrsSumm"][1]);
}

}  // namespace
}  // namespace horavel::app
