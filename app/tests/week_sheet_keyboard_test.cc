// The week sheet at the real windows with the keyboard alone: opened from the main window by
// its shortcut, last week's rows copied, a week of hours typed, closed, and the entries found
// in the list and in the entries database with the rates and amounts the billing rules give;
// Edit > Duplicate Entry by its shortcut.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/rules/entry_list.h"
#include "app/tests/support/test_application.h"
#include "app/tests/support/test_support.h"
#include "app/widgets/program_windows.h"
#include "app/widgets/qt_shell.h"
#include "app/widgets/week/week_sheet_window.h"

namespace horavel::app {
namespace {

using codec::DateTime;
using testing::Money;

// Builds a date in March 2024, the month that every fixture entry and every expected date in these
// tests falls in.
DateTime March(int day) {
    return DateTime::FromCivil(2024, 3, day);
}

// The demo's company as its entries look in the week before the list's date (Friday 15 March
// 2024): its own words for the levels, an employee who may type rates, a consulting activity
// with a rate of its own and a mileage expense.
store::fixtures::CompanyData DemoCompany() {
    store::fixtures::CompanyData c;
    c.code = "ABC";
    c.name = "ABC Consulting Group";
    c.options.fields = {"1",          "Y",      "N",          "Y",       "Y", "Y",      "Y",
                        "Consultant", "Client", "Engagement", "Service", "N", "MAS 90", "0"};
    c.employee = {"014", "Dana Whitfield", "Y", "N", "N", "4", Money(135)};
    c.divisions = {{"01", Money(120)}};
    c.multipliers = {{"01", "Standard", Money(1)}, {"02", "Overtime", Money(1.5)}};
    // Maple Media has a rate of its own (125) and Evergreen has none; the duplicate test relies on
    // this when it expects a rate of 0 for option 4.
    c.customers = {{"01EVER00", "Evergreen Hardware", "01", "N", {}},
                   {"02MAPL01", "Maple Media", "01", "N", Money(125)}};
    c.projects = {{"01EVER00", "P1000", "Point of sale upgrade", {}}};
    // Consulting's 110 is the rate that Evergreen's new week-sheet entries take (option 6), and
    // Mileage's 0.67 a unit gives 120 × 0.67 = 80.40 for the typed miles.
    c.activities = {{"100", "Consulting", "N", "N", "1", Money(110)},
                    {"500", "Mileage", "Y", "N", "1", Money(0.67)}};
    // Entries on 5 and 6 March fall in the week before the list's week and the one on 11 March
    // falls in it, so the sheet opens with one row and Copy Last Week has two codes to bring over.
    c.entries = {
        testing::Entry("01EVER00", "P1000", "100", March(5), Money(6).ticks, Money(110).ticks,
                       "Register rollout"),
        testing::Entry("02MAPL01", "", "500", March(6), Money(80).ticks, Money(0.67).ticks,
                       "Drive to Maple"),
        testing::Entry("02MAPL01", "", "100", March(11), Money(4).ticks, Money(125).ticks,
                       "Media plan review"),
    };
    return c;
}

class WeekSheetKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::TestApplication();
        // The UK locale puts Monday first, so the sheet for Friday 15 March starts on Monday 11
        // March; TearDown puts the C locale back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));  // Monday first
        const auto company = DemoCompany();
        // The company list and the company's own data must be in the folder before Startup opens
        // them.
        store::fixtures::WriteCompanyList(store, folder, {company});
        store::fixtures::WriteCompany(store, folder, company);
        // The secondary windows are tied to the program's databases and its dialog-open flag
        // before Startup runs.
        secondary.Attach(program.databases(), program.flags().DialogOpen);
        ASSERT_TRUE(program.Startup());
        // Key clicks reach the window's shortcuts only once it is active, so the test waits for
        // that before it starts.
        shell.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        Settle();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    // Runs one pass of the event loop, so that whatever a key press queued is handled before the
    // next check.
    static void Settle() { QCoreApplication::processEvents(); }
    // Presses a key where the focus of the window is.
    static void Key(QWidget* window, int key, Qt::KeyboardModifiers modifiers = {}) {
        // Falls back to the window when no widget has focus, so the click always has a target.
        QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        Settle();
    }
    static void Type(QWidget* window, const char* text) {
        // Sends one character at a time and looks up the focus again each time, because the first
        // digit can open a cell editor that must take the rest.
        for (const char* c = text; *c != '\0'; ++c) {
            QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
            QTest::keyClicks(target, QString(QChar(*c)));
            Settle();
        }
    }
    // Runs `drive` on the week sheet once it is up, after `open` has asked for it.
    void WithWeekSheet(const std::function<void()>& open,
                       const std::function<void(WeekSheetWindow&)>& drive) {
        bool driven = false;
        // Polls the top-level widgets every 10 ms until a visible WeekSheetWindow exists, drives
        // it once and then stops rearming.
        std::function<void()> whenUp = [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* sheet = dynamic_cast<WeekSheetWindow*>(w);
                if (sheet == nullptr || !sheet->isVisible()) continue;
                driven = true;
                sheet->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
                Settle();
                drive(*sheet);
                // Closes the sheet if the drive left it open, so that the call in `open` can
                // return.
                if (sheet->isVisible()) sheet->reject();  // never leave the test hanging
                return;
            }
            QTimer::singleShot(10, whenUp);
        };
        // The timer is set before `open` is called, so it fires inside the event loop that runs
        // while the sheet is up; `driven` afterwards shows that it did.
        QTimer::singleShot(0, whenUp);
        open();
        Settle();
        EXPECT_TRUE(driven);
    }
    std::vector<store::EntryRecord> StoredEntries() {
        return testing::StoredEntries(program.databases());
    }

    store::RecordStore& store = store::RecordStore::Instance();
    testing::TempFolder home{"horavel-week-keyboard"};
    std::string folder = home.path();
    QtShell shell;
    testing::ScriptedMessages messages;
    testing::FixedClock clock;  // Friday 15 March 2024
    ProgramWindows secondary{messages, clock};
    // Declared last because it takes the members above by reference, and members are built in the
    // order they are declared.
    Program program{store, folder, shell, messages, clock, secondary, EntryRulesEditors()};
};

// Ctrl+Shift+W opens the week sheet from the main window; the driver below then works it by keys
// alone.
TEST_F(WeekSheetKeyboardTest, AWeekOfHoursTypedAfterCopyingLastWeek) {
    QWidget* main = shell.window();
    WithWeekSheet(
        [&] { Key(main, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier); },
        [&](WeekSheetWindow& sheet) {
            auto* grid = sheet.findChild<QTableView*>("msgWeekSheet");
            ASSERT_NE(grid, nullptr);
            // The label gives the week's first day in month/day/year form.
            EXPECT_EQ(sheet.findChild<QLabel*>("lblWeek")->text(), "Week of 03/11/2024");
            EXPECT_EQ(grid->model()->rowCount(), 2) << "this week's one row and the totals";

            // Adds the codes of last week that this week lacks (Evergreen consulting and Maple
            // mileage), giving three rows and the totals.
            Key(&sheet, Qt::Key_L, Qt::ControlModifier);  // Copy Last Week
            ASSERT_EQ(grid->model()->rowCount(), 4);
            ASSERT_EQ(sheet.focusWidget(), grid);
            // Rows: 01EVER00/P1000/100, 02MAPL01//100, 02MAPL01//500, then the totals.
            EXPECT_EQ(grid->currentIndex().row(), 0);
            // The day columns run from 4 (Monday) to 10, and the week total sits in column 11, as
            // index(3, 11) reads below.
            EXPECT_EQ(grid->currentIndex().column(), 4) << "on Monday";

            // Eight hours Monday to Thursday and 7.5 on Friday for Evergreen: a digit starts the
            // edit, Enter stores it and moves down; Up and Right go to the next day.
            for (const char* hours : {"8", "8", "8", "8", "7.5"}) {
                Type(&sheet, hours);
                Key(&sheet, Qt::Key_Return);
                Key(&sheet, Qt::Key_Up);
                Key(&sheet, Qt::Key_Right);
            }
            // 120 miles on Wednesday: down two rows, back to Wednesday.
            Key(&sheet, Qt::Key_Down);
            Key(&sheet, Qt::Key_Down);
            for (int day = 0; day < 3; ++day) Key(&sheet, Qt::Key_Left);
            Type(&sheet, "120");
            Key(&sheet, Qt::Key_Return);
            // A number the hours mask refuses is taken back as it is typed.
            Key(&sheet, Qt::Key_Up);
            Key(&sheet, Qt::Key_Up);
            Key(&sheet, Qt::Key_Right);
            Type(&sheet, "123");
            Key(&sheet, Qt::Key_Escape);  // the edit is cancelled, the sheet stays
            EXPECT_TRUE(sheet.isVisible());

            const QModelIndex totalRow = grid->model()->index(3, 11);
            // 8 × 4 + 7.5 = 39.5 typed hours, plus Maple's stored 4 on Monday, gives 43.50; the
            // 120 miles are units of an expense, not hours.
            EXPECT_EQ(totalRow.data().toString(), "43.50") << "39.5 hours and the 4 stored";
            // With no edit open, Escape closes the sheet itself.
            Key(&sheet, Qt::Key_Escape);  // closes the sheet
            EXPECT_FALSE(sheet.isVisible());
        });
    EXPECT_TRUE(messages.asked.empty()) << messages.texts().front();

    // The list shows the new entries, and the store holds them with the rules' figures.
    auto* list = main->findChild<QTableView*>("msgEntryList");
    // The 3 fixture entries, plus 5 days of hours and the one mileage entry, make 9.
    EXPECT_EQ(list->model()->rowCount(), 9);
    const auto stored = StoredEntries();
    ASSERT_EQ(stored.size(), 9u);
    const double hours[] = {8, 8, 8, 8, 7.5};
    for (int day = 0; day < 5; ++day) {
        SCOPED_TRACE(day);
        // New entries follow the three fixture entries in the order they were stored: Monday to
        // Friday at 3 to 7, then the mileage at 8.
        const store::EntryRecord& e = stored[3 + static_cast<size_t>(day)];
        EXPECT_EQ(e.Customer_Number, "01EVER00");
        EXPECT_EQ(e.Project_Number, "P1000");
        EXPECT_EQ(e.Activity_Number, "100");
        EXPECT_EQ(e.Date, March(11 + day));
        EXPECT_EQ(e.Billing_Status, "1");
        EXPECT_EQ(e.Billing_Option, "6") << "the activity's rate";
        EXPECT_EQ(e.Hours, Money(hours[day]));
        EXPECT_EQ(e.Rate, Money(110));
        // For example, Friday gives 7.5 × 110 = 825.
        EXPECT_EQ(e.Amount, Money(hours[day] * 110));
        EXPECT_EQ(e.Multiplier_Factor, Money(1));
    }
    const store::EntryRecord& miles = stored[8];
    EXPECT_EQ(miles.Activity_Number, "500");
    EXPECT_EQ(miles.Date, March(13));
    EXPECT_EQ(miles.Hours, Money(120));
    EXPECT_EQ(miles.Rate, Money(0.67));
    EXPECT_EQ(miles.Amount, Money(80.4));
    EXPECT_EQ(miles.Reimburse, "N");
}

TEST_F(WeekSheetKeyboardTest, EnterOnADayOfSeveralEntriesShowsThemInTheMainWindow) {
    // A second entry on the Monday of this week's Maple row.
    store::EntryRecord second = testing::Entry("02MAPL01", "", "100", March(11), Money(1).ticks,
                                               Money(125).ticks, "Follow-up");
    ASSERT_TRUE(program.databases().AddEntry(second));
    QWidget* main = shell.window();
    WithWeekSheet([&] { Key(main, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier); },
                  [&](WeekSheetWindow& sheet) {
                      auto* grid = sheet.findChild<QTableView*>("msgWeekSheet");
                      EXPECT_EQ(grid->currentIndex().data().toString(), "5.00");
                      EXPECT_FALSE(grid->currentIndex().flags() & Qt::ItemIsEditable);
                      EXPECT_FALSE(sheet.findChild<QLabel*>("lblCellInfo")->text().isEmpty());
                      // On a cell of several entries a digit opens no editor, so the "3" stores
                      // nothing.
                      Type(&sheet, "3");  // read-only: nothing starts
                      // Return on such a cell closes the sheet and shows one of its entries in the
                      // main window: the fixture's 4 hours.
                      Key(&sheet, Qt::Key_Return);
                      EXPECT_FALSE(sheet.isVisible());
                  });
    EXPECT_EQ(main->findChild<QLineEdit*>("txtCustomer")->text(), "02MAPL01");
    EXPECT_EQ(main->findChild<QLineEdit*>("txtHours")->text(), "4.00");
    // Only the 3 fixture entries and the one added above: the typed "3" stored nothing.
    EXPECT_EQ(StoredEntries().size(), 4u);
}

TEST_F(WeekSheetKeyboardTest, ANewRowByItsCodesWithALookupAndACodeNotFound) {
    QWidget* main = shell.window();
    WithWeekSheet([&] { Key(main, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier); },
                  [&](WeekSheetWindow& sheet) {
                      auto* grid = sheet.findChild<QTableView*>("msgWeekSheet");
                      auto focused = [&] { return sheet.focusWidget()->objectName(); };
                      // A client that does not exist: told, nothing added.
                      Key(&sheet, Qt::Key_N, Qt::ControlModifier);
                      ASSERT_EQ(focused(), "txtCustomer");
                      Type(&sheet, "NOPE");
                      // Return steps from box to box: client, project (left empty), activity,
                      // multiplier (left empty), and then the Add button.
                      Key(&sheet, Qt::Key_Return);
                      Key(&sheet, Qt::Key_Return);
                      Type(&sheet, "100");
                      Key(&sheet, Qt::Key_Return);
                      Key(&sheet, Qt::Key_Return);
                      ASSERT_EQ(focused(), "cmdAddRow");
                      Key(&sheet, Qt::Key_Space);
                      ASSERT_EQ(messages.asked.size(), 1u);
                      // The message uses the company's own word for the level, "Client", from its
                      // options.
                      EXPECT_EQ(messages.asked[0].text, "Client code \"NOPE\" was not found.");
                      EXPECT_EQ(grid->model()->rowCount(), 2);

                      // Evergreen's point of sale upgrade, the service chosen in its lookup by F2.
                      sheet.findChild<QLineEdit*>("txtCustomer")->clear();
                      sheet.findChild<QLineEdit*>("txtActivity")->clear();
                      Key(&sheet, Qt::Key_N, Qt::ControlModifier);
                      // Typed in lower case; the entry is still stored under 01EVER00.
                      Type(&sheet, "01ever00");
                      Key(&sheet, Qt::Key_Return);
                      Type(&sheet, "P1000");
                      Key(&sheet, Qt::Key_Return);
                      ASSERT_EQ(focused(), "txtActivity");
                      bool lookedUp = false;
                      // The lookup is modal and the F2 press does not return while it is open, so
                      // its driver is queued by timer before F2 is pressed.
                      QTimer::singleShot(0, [&] {
                          QWidget* lookup = QApplication::activeModalWidget();
                          ASSERT_NE(lookup, nullptr);
                          ASSERT_EQ(lookup->objectName(), "frmLookup");
                          lookedUp = true;
                          QTest::keyClicks(lookup->findChild<QLineEdit*>("txtLookup"), "500");
                          auto* choices = lookup->findChild<QTableView*>("msgLookup");
                          choices->setFocus();
                          QTest::keyClick(choices, Qt::Key_Return);
                          if (lookup->isVisible()) lookup->close();  // never leave the test hanging
                      });
                      Key(&sheet, Qt::Key_F2);
                      EXPECT_TRUE(lookedUp);
                      EXPECT_EQ(sheet.findChild<QLineEdit*>("txtActivity")->text(), "500");
                      // Choosing in the lookup fills the activity box and moves the focus on to
                      // the multiplier.
                      ASSERT_EQ(focused(), "txtMultiplierCode");
                      Key(&sheet, Qt::Key_Return);
                      Key(&sheet, Qt::Key_Space);
                      ASSERT_EQ(grid->model()->rowCount(), 3);
                      EXPECT_EQ(focused(), "msgWeekSheet");
                      // The rows are kept in order of their codes, and 01EVER00 sorts before
                      // 02MAPL01, so the new row comes first.
                      EXPECT_EQ(grid->currentIndex().row(), 0)
                          << "the new row, in the order of its codes";
                      EXPECT_EQ(grid->currentIndex().column(), 4);
                      Type(&sheet, "35");
                      Key(&sheet, Qt::Key_Return);
                  });
    const auto stored = StoredEntries();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[3].Customer_Number, "01EVER00");
    EXPECT_EQ(stored[3].Project_Number, "P1000");
    EXPECT_EQ(stored[3].Activity_Number, "500");
    EXPECT_EQ(stored[3].Date, March(11));
    EXPECT_EQ(stored[3].Hours, Money(35));
    EXPECT_EQ(stored[3].Amount, Money(23.45)) << "35 miles at .67";
    // Still only the one message from the refused client code.
    EXPECT_EQ(messages.asked.size(), 1u);
}

TEST_F(WeekSheetKeyboardTest, DuplicateEntryByItsShortcut) {
    QWidget* main = shell.window();
    auto* list = main->findChild<QTableView*>("msgEntryList");
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 2));
    // Return on the list's current row shows that entry, Evergreen's 6 hours of 5 March.
    Key(main, Qt::Key_Return);  // shows the first entry
    ASSERT_EQ(main->findChild<QLineEdit*>("txtCustomer")->text(), "01EVER00");
    Key(main, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(program.entryList()->state().IsNew) << "a new entry";
    EXPECT_TRUE(program.entryList()->state().Changed) << "not yet saved";
    // The duplicate takes the list's date, Friday 15 March, and not the source's 5 March.
    EXPECT_EQ(main->findChild<QWidget*>("dtpDate")->property("date").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(main->findChild<QLineEdit*>("txtHours")->text(), "6.00");
    // Bounded at 30 presses, so that a form without cmdOK fails the assert below instead of
    // looping forever.
    for (int tab = 0; tab < 30 && main->focusWidget()->objectName() != "cmdOK"; ++tab) {
        Key(main, Qt::Key_Tab);
    }
    ASSERT_EQ(main->focusWidget()->objectName(), "cmdOK");
    Key(main, Qt::Key_Space);
    const auto stored = StoredEntries();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[3].Date, clock.today);
    EXPECT_EQ(stored[3].Customer_Number, "01EVER00");
    EXPECT_EQ(stored[3].Hours, Money(6));
    // Option 4 takes the client's rate, and Evergreen has none, so the rate comes out as 0.
    EXPECT_EQ(stored[3].Billing_Option, "4") << "the source's option, worked out again";
    EXPECT_EQ(stored[3].Rate, Money(0)) << "the client has no rate of its own";
    EXPECT_EQ(stored[3].Description, "Register rollout");
    EXPECT_TRUE(messages.asked.empty()) << messages.texts().front();
}

}  // namespace
}  // namespace horavel::app
