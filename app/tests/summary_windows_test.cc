// The hours summary and the transaction filter as the user reaches them: from the real main
// window by keyboard, on the offscreen platform, over real databases in a folder of the
// test's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSet>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/rules/entry_rules.h"
#include "app/tests/support/test_application.h"
#include "app/tests/support/test_support.h"
#include "app/widgets/hours_summary_window.h"
#include "app/widgets/program_windows.h"
#include "app/widgets/qt_shell.h"
#include "app/widgets/sort_mark_header.h"

namespace horavel::app {
namespace {

using codec::DateTime;

// Returns the named child, or null after recording a non-fatal failure that carries the name;
// callers dereference the result, so a missing control still ends the test with a crash after that
// failure is logged.
template <typename T>
T* Find(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Runs `act` on the next modal window once it shows (an access key presses its button a
// moment after the key); a window that `act` leaves open is closed, so that a failing test
// does not hang.
class WhenShown {
  public:
    // `name`: the window to wait for, when another modal window is up already.
    explicit WhenShown(std::function<void(QWidget*)> act, const char* name = nullptr) {
        // Polls every 10 ms rather than waiting for one signal, because the dialog appears only
        // after the key or click that opens it has been processed.
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, name, act = std::move(act)] {
            // Only a QDialog counts, so the main window or any other non-dialog modal widget is
            // ignored and polling continues.
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The name filter lets a nested WhenShown wait for a lookup while the filter dialog is
            // still the active modal; until the named dialog is on top, this tick does nothing.
            if (window == nullptr || (name != nullptr && window->objectName() != name)) return;
            // Stopping first makes `act` run at most once, even if it spins the event loop long
            // enough for further ticks.
            timer_.stop();
            // A dialog may count as active while its parent is; access keys and the focus need
            // it to be the application's active window itself.
            window->activateWindow();
            // qWaitFor uses its default timeout of about five seconds here; if activation fails,
            // `act` is skipped but the window is still closed below.
            if (QTest::qWaitFor([window] { return QApplication::activeWindow() == window; })) {
                act(window);
            } else {
                ADD_FAILURE() << "the window did not become active";
            }
            // Rejecting a dialog that is still open returns control to the code that opened it
            // modally, so the test reports a failure instead of blocking forever.
            if (window->isVisible()) {
                ADD_FAILURE() << window->objectName().toStdString() << " stayed open";
                window->reject();
            }
            // Set on every path, so Done() also returns after a failed activation.
            done_ = true;
        });
        timer_.start();
    }
    // Waits until the window has come and gone.
    bool Done() {
        // Processes events for up to ten seconds; it returns false if no dialog matching the
        // filter was ever shown and handled.
        return QTest::qWaitFor([this] { return done_; }, 10000);
    }
    // Does not wait, so a test can check that no dialog came up during a wait it ran itself.
    bool done() const { return done_; }

  private:
    QTimer timer_;
    bool done_ = false;
};

// Presses a control's access key and waits for the window to close.
void PressAndWaitForClose(QWidget* window, Qt::Key key) {
    // Alt plus the key triggers the control whose access key it is; the window closing is the
    // proof that the button acted.
    QTest::keyClick(window, key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }));
}

double Number(const QString& text) {
    return text.toDouble();
}

class SummaryWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application object must exist before the shell and windows create any widgets.
        testing::TestApplication();
        // Attaching the secondary windows to the databases and the DialogOpen flag is what lets a
        // test check that the flag is set while a dialog is up.
        windows.Attach(program.databases(), program.flags().DialogOpen);
    }
    void WriteCompany() {
        auto abc = testing::SmallCompany("ABC", "Abbott Consulting");
        // Hours are ticks of 10000 per hour: on 03/04 there are 7.5 hours, and on 03/12 there are
        // 3.0 + 1.5 = 4.5, giving 12.00 in all. The mileage expense of 420000 is left out of the
        // summary, and the list filtered to 01ACME keeps three rows whose hours come to 7.5 + 1.5
        // = 9.00.
        abc.entries = {
            testing::Entry("01BOLT", "P200", "CONS", DateTime::FromCivil(2024, 3, 12), 30000,
                           1200000, "Audit walk-through"),
            testing::Entry("01ACME", "P100", "CONS", DateTime::FromCivil(2024, 3, 4), 75000,
                           1300000, "Retrofit planning"),
            testing::Entry("01ACME", "", "MILE", DateTime::FromCivil(2024, 3, 8), 420000, 5800,
                           "Site visit"),
            testing::Entry("01ACME", "P100", "CONS", DateTime::FromCivil(2024, 3, 12), 15000,
                           1300000, "Retrofit review"),
        };
        // Billing status "2" makes the 1.5-hour review the "No Charge" figure of 1.50 that the
        // summary shows for 03/12.
        abc.entries.back().Billing_Status = "2";
        // The company list and the company's own data are both written to the folder before
        // Startup reads them.
        store::fixtures::WriteCompanyList(store, folder, {abc});
        store::fixtures::WriteCompany(store, folder, abc);
    }
    QWidget& main() { return *shell.window(); }
    void ActivateMain() {
        main().activateWindow();
        // Keyboard access keys only reach the main window once it is the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }
    QTableView* MainGrid() { return Find<QTableView>(&main(), "msgEntryList"); }

    store::RecordStore& store = store::RecordStore::Instance();
    // Members are initialised in declaration order, so `folder` can read `home` and `program` can
    // take `windows`, which is declared above it.
    testing::TempFolder home{"horavel-summary"};
    std::string folder = home.path();
    QtShell shell;
    testing::ScriptedMessages messages;
    testing::FixedClock clock;
    ProgramWindows windows{messages, clock};
    Program program{store, folder, shell, messages, clock, windows, EntryRulesEditors()};
};

// The chart's stacked bars, per day: the sum of the three sets.
std::vector<double> ChartTotals(QChartView* chart) {
    std::vector<double> totals;
    const auto series = chart->chart()->series();
    // Any other chart shape returns an empty vector, which then fails to match the grid's totals.
    if (series.size() != 1) return totals;
    auto* bars = qobject_cast<QStackedBarSeries*>(series[0]);
    if (bars == nullptr || bars->barSets().size() != 3) return totals;
    // Each bar set holds one value per day, so adding the three sets at position i gives that
    // day's stacked height.
    for (int i = 0; i < bars->barSets()[0]->count(); ++i) {
        double sum = 0;
        for (QBarSet* set : bars->barSets()) sum += set->at(i);
        totals.push_back(sum);
    }
    return totals;
}

std::vector<double> GridTotals(QTableView* grid) {
    std::vector<double> totals;
    // Reads the model in row order, so after a header click the values come back in the sorted
    // order.
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        totals.push_back(Number(grid->model()->index(row, kSummaryTotalHours).data().toString()));
    }
    return totals;
}

TEST_F(SummaryWindowsTest, TheSummaryOpensByItsAccessKeyWithAChartOfTheGridsFigures) {
    WriteCompany();
    ASSERT_TRUE(program.Startup());
    ActivateMain();
    bool dialogOpenWhileShown = false;
    WhenShown summary([&](QWidget* w) {
        dialogOpenWhileShown = program.flags().DialogOpen;
        EXPECT_EQ(w->objectName(), "frmHrsSumm");
        EXPECT_EQ(QApplication::focusWidget(), Find<QPushButton>(w, "cmdOK"));
        auto* grid = Find<QTableView>(w, "msgHrsSumm");
        auto* chart = Find<QChartView>(w, "chtHrsSumm");
        // Rows follow the dates: row 0 is 03/04 with 7.5 hours and row 1 is 03/12 with 4.5 hours.
        ASSERT_EQ(grid->model()->rowCount(), 2);  // the expense is left out
        EXPECT_TRUE(grid->isColumnHidden(kSummaryDateHidden));
        EXPECT_TRUE(grid->isColumnHidden(kSummaryUniqueIdHidden));
        EXPECT_EQ(grid->model()->index(1, kSummaryDate).data().toString(), "03/12/2024");
        EXPECT_EQ(grid->model()->index(1, kSummaryNoCharge).data().toString(), "1.50");
        EXPECT_EQ(GridTotals(grid), (std::vector<double>{7.5, 4.5}));
        EXPECT_EQ(ChartTotals(chart), GridTotals(grid));
        EXPECT_EQ(Find<QLineEdit>(w, "txtTotHours")->text(), "12.00");
        EXPECT_EQ(Find<QLineEdit>(w, "txtNoCharge")->text(), "1.50");
        auto* header = static_cast<SortMarkHeader*>(grid->horizontalHeader());
        EXPECT_EQ(header->markedColumn(), kSummaryDate);

        // Sorted by the total, descending: the chart follows the grid's rows.
        for (int click = 0; click < 2; ++click) {
            // Clicking 10 pixels into the section and 5 pixels down lands inside the Total Hours
            // header cell; the position is read again on every click because sorting can move the
            // viewport.
            const int x = header->sectionViewportPosition(kSummaryTotalHours) + 10;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        }
        EXPECT_EQ(header->markedColumn(), kSummaryTotalHours);
        EXPECT_EQ(GridTotals(grid), (std::vector<double>{7.5, 4.5}));
        const int x = header->sectionViewportPosition(kSummaryTotalHours) + 10;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        // The third click reverses the order, and the chart follows.
        EXPECT_EQ(GridTotals(grid), (std::vector<double>{4.5, 7.5}));
        EXPECT_EQ(ChartTotals(chart), GridTotals(grid));

        QTest::mouseClick(Find<QPushButton>(w, "cmdHelp"), Qt::LeftButton);
        auto* window = static_cast<HoursSummaryWindow*>(w);
        ASSERT_NE(window->helpWindow(), nullptr);
        window->helpWindow()->close();
        // Closing the help window leaves the summary inactive, so it is made active again before
        // Escape is sent.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::keyClick(&main(), Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(summary.Done());
    EXPECT_TRUE(dialogOpenWhileShown);
    // Both the flag and the modal state must be cleared once Escape closes the summary.
    EXPECT_FALSE(program.flags().DialogOpen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SummaryWindowsTest, TheSummaryGridAndChartFollowTheWindowsSize) {
    WriteCompany();
    ASSERT_TRUE(program.Startup());
    ActivateMain();
    WhenShown summary([&](QWidget* w) {
        auto* grid = Find<QTableView>(w, "msgHrsSumm");
        auto* chart = Find<QChartView>(w, "chtHrsSumm");
        w->resize(1100, 600);
        QApplication::processEvents();
        // The grid's parent is measured at two window heights; it must grow when the window grows.
        const int wide = grid->parentWidget()->height();
        w->resize(1100, 800);
        QApplication::processEvents();
        EXPECT_GT(grid->parentWidget()->height(), wide);
        EXPECT_GT(chart->width(), 200);
        // The grid and the chart share one parent, which is the widget that follows the window's
        // size.
        EXPECT_EQ(grid->parentWidget(), chart->parentWidget());
        QTest::mouseClick(Find<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    });
    QTest::keyClick(&main(), Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(summary.Done());
}

TEST_F(SummaryWindowsTest, TheFilterTypesCapitalsChecksTheCodeAndFiltersTheList) {
    WriteCompany();
    ASSERT_TRUE(program.Startup());
    ActivateMain();
    ASSERT_EQ(MainGrid()->model()->rowCount(), 4);
    WhenShown filter([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), "frmTransFilter");
        EXPECT_EQ(w->windowTitle(), "Transaction Filter");
        auto* customer = Find<QLineEdit>(w, "txtCustomer");
        EXPECT_EQ(QApplication::focusWidget(), customer);
        EXPECT_FALSE(Find<QLineEdit>(w, "txtProject")->isEnabled());
        EXPECT_EQ(Find<QLabel>(w, "lblCustomerName")->text(), "All");
        QTest::keyClicks(customer, "01acme");
        EXPECT_EQ(customer->text(), "01ACME");
        QTest::keyClick(customer, Qt::Key_Return);
        // Return checks the code, shows the customer's name, enables the project box and moves the
        // focus to it.
        EXPECT_EQ(Find<QLabel>(w, "lblCustomerName")->text(), "Acme Tooling");
        EXPECT_TRUE(Find<QLineEdit>(w, "txtProject")->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>(w, "txtProject"));

        // F2 in the project box looks up the projects of the customer in the customer box.
        int projectsOffered = -1;
        // Named, because the filter dialog is already the active modal when the lookup opens.
        WhenShown lookup(
            [&](QWidget* l) {
                projectsOffered = Find<QTableView>(l, "msgLookup")->model()->rowCount();
                QTest::keyClick(l, Qt::Key_Escape);
            },
            "frmLookup");
        QTest::keyClick(Find<QLineEdit>(w, "txtProject"), Qt::Key_F2);
        ASSERT_TRUE(lookup.Done());
        // 01ACME has one project, P100, so the lookup offers one row.
        EXPECT_EQ(projectsOffered, 1);
        EXPECT_EQ(Find<QLineEdit>(w, "txtProject")->text(), "");
        // Back from the cancelled lookup, the focus returns to the project box.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
        EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>(w, "txtProject"));

        // A code that is no activity goes back, and the focus stays.
        auto* activity = Find<QLineEdit>(w, "txtActivity");
        activity->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(activity, "nope");
        QTest::keyClick(activity, Qt::Key_Return);
        EXPECT_EQ(activity->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), activity);
        // OK applies the filter with customer 01ACME only, because the project was left empty and
        // the activity was cleared.
        PressAndWaitForClose(w, Qt::Key_O);
    });
    QTest::keyClick(&main(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(filter.Done());
    EXPECT_EQ(MainGrid()->model()->rowCount(), 3);
    EXPECT_EQ(Find<QLabel>(&main(), "StatusBar1Panel1")->text(), "Found 3 records");

    // The summary follows the list's filter.
    ActivateMain();
    WhenShown summary([&](QWidget* w) {
        EXPECT_EQ(Find<QLineEdit>(w, "txtTotHours")->text(), "9.00");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::keyClick(&main(), Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(summary.Done());

    // Clear, then Cancel: the list shows every entry again.
    ActivateMain();
    WhenShown cleared([&](QWidget* w) {
        EXPECT_EQ(Find<QLineEdit>(w, "txtCustomer")->text(), "01ACME");
        QTest::keyClick(w, Qt::Key_L, Qt::AltModifier);
        // The access key acts a moment after the key press, so the test waits for the box to
        // empty.
        EXPECT_TRUE(
            QTest::qWaitFor([w] { return Find<QLineEdit>(w, "txtCustomer")->text().isEmpty(); }));
        PressAndWaitForClose(w, Qt::Key_C);
    });
    QTest::keyClick(&main(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(cleared.Done());
    // After Clear, Cancel still leaves the filter empty, so all four entries come back.
    EXPECT_EQ(MainGrid()->model()->rowCount(), 4);
    EXPECT_TRUE(program.entryList()->filter().customer.empty());
}

TEST_F(SummaryWindowsTest, WithNoDatabasesOpenNeitherWindowOpens) {
    ASSERT_TRUE(program.Startup());  // nothing in the folder: a synchronisation is needed
    ASSERT_TRUE(program.flags().NeedsSync);
    for (const char* button : {"cmdHrsSumm", "cmdTransFilter"}) {
        WhenShown unexpected([](QWidget*) { ADD_FAILURE() << "a window came up"; });
        // Clicks rather than access keys, so no window needs to be active.
        QTest::mouseClick(Find<QPushButton>(&main(), button), Qt::LeftButton);
        QTest::qWait(100);
        // An armed WhenShown that never fired proves that no dialog opened within the 100 ms wait.
        EXPECT_FALSE(unexpected.done()) << button;
    }
    // Across start-up and both clicks, the only message recorded is the request to synchronise
    // first.
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Please perform a synchronization first."}));
}

}  // namespace
}  // namespace horavel::app
