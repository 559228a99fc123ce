// The real lookup window on the offscreen platform, opened through the program's windows over
// real databases, driven by control names with the keyboard and the mouse.

#include "app/widgets/lookup_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/tests/lookup_fixture.h"
#include "app/tests/support/test_application.h"
#include "app/widgets/program_windows.h"

namespace horavel::app {
namespace {

using testing::Numbered;

// Builds one company named ABC on disk, opens its databases and attaches the program's windows, so
// each test reaches the lookup the way the program does; `dialogOpen` is the flag those windows
// raise while a lookup is up.
class LookupWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::TestApplication();
        auto company = testing::ReferenceCompany(30, 12, 12);
        // The reference projects are replaced so the project lookups see a known set: three for
        // C00001, one for C00002 and none for any other customer, which is why the C00029 lookup
        // later finds nothing.
        company.projects.clear();
        for (int i = 0; i < 3; ++i)
            company.projects.push_back({"C00001", Numbered("P", i), Numbered("Plan ", i), {}});
        company.projects.push_back({"C00002", "P00009", "Other's", {}});
        store::fixtures::WriteCompanyList(store, home.path(), {company});
        store::fixtures::WriteCompany(store, home.path(), company);
        databases.setCurrentCompany("ABC");
        // ASSERT in SetUp stops the test before any lookup runs against databases that did not
        // open.
        ASSERT_TRUE(databases.OpenCompanyDatabases());
        databases.LoadEmployee();
        // `dialogOpen` is bound by reference, so the tests read the same flag the windows set and
        // clear.
        windows.Attach(databases, dialogOpen);
    }

    // Opens the lookup and, once it is up, lets `drive` work it; returns what it handed back.
    LookupResult Show(LookupRequest request, std::function<void(LookupWindow&)> drive) {
        // Set only when a visible lookup window was found, so a lookup that never appeared fails
        // at the check after ShowLookup returns.
        bool driven = false;
        // ShowLookup does not return until the window closes, so the driving is queued on timers
        // that fire while it waits; the lambda names itself to schedule its own retry.
        std::function<void()> whenUp = [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* window = dynamic_cast<LookupWindow*>(w);
                if (window == nullptr || !window->isVisible()) continue;
                driven = true;
                drive(*window);
                if (window->isVisible()) window->reject();  // never leave a test hanging
                return;
            }
            // No visible lookup yet: look again in 10 ms, repeating until the window is up.
            QTimer::singleShot(10, whenUp);
        };
        QTimer::singleShot(0, whenUp);
        // Blocks here while `whenUp` finds the window, drives it and closes it.
        const LookupResult result = windows.ShowLookup(request);
        EXPECT_TRUE(driven);
        // Whatever way the lookup closed, the windows must have lowered the flag they raised for
        // it.
        EXPECT_FALSE(dialogOpen);
        return result;
    }

    // Looks a control up by its object name among the window's children; a missing one fails the
    // test with that name in the message and yields nullptr.
    template <typename T>
    static T* Find(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Column 0 of the grid is hidden (see OpensWithCounts...), so the tests read the number from
    // column 1 and the name from column 2.
    static QString Cell(QWidget& window, int row, int column) {
        return Find<QTableView>(window, "msgLookup")->model()->index(row, column).data().toString();
    }
    // The grid's current row is the row Select and Enter take.
    static int CurrentRow(QWidget& window) {
        return Find<QTableView>(window, "msgLookup")->currentIndex().row();
    }

    store::RecordStore& store = store::RecordStore::Instance();
    testing::TempFolder home{"lookup-window"};
    store::Databases databases{store, home.path()};
    testing::ScriptedMessages messages;
    testing::FixedClock clock;
    ProgramWindows windows{messages, clock};
    bool dialogOpen = false;
};

// For each kind of lookup: typing moves the current row to the typed key, and each Down moves one
// row on, so "c00005" with two Downs gives C00007 and "p00001" with one gives P00002.
TEST_F(LookupWindowTest, EachKindIsSearchedAndChosenByKeyboard) {
    struct Case {
        const char* title;
        std::string customer;
        const char* typed;
        int downs;
        const char* chosen;
    };
    const Case cases[] = {
        {"Customer", "", "c00005", 2, "C00007"},
        {"Project", "C00001", "p00001", 1, "P00002"},
        {"Activity", "", "a00010", 1, "A00011"},
        {"Billing Rate Multiplier", "", "11", 0, "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const LookupResult result = Show({c.title, "", false, c.customer}, [&](LookupWindow& w) {
            EXPECT_EQ(w.objectName(), "frmLookup");
            EXPECT_EQ(w.windowTitle(), QString(c.title) + " Lookup");
            EXPECT_TRUE(dialogOpen);
            // Typed in lower case; the chosen keys are upper case, so the search is shown to
            // ignore case.
            QTest::keyClicks(Find<QLineEdit>(w, "txtLookup"), c.typed);
            auto* grid = Find<QTableView>(w, "msgLookup");
            grid->setFocus();
            for (int i = 0; i < c.downs; ++i) QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.chosen, c.chosen);
    }
}

// Tab leaves the grid for the buttons: it does not walk the grid's cells on into the next
// rows, so the row chosen with the arrows is the row Select takes.
TEST_F(LookupWindowTest, TabbingFromTheGridToSelectKeepsTheChosenRow) {
    const LookupResult result = Show({"Customer", "", false, ""}, [&](LookupWindow& w) {
        QTest::keyClicks(Find<QLineEdit>(w, "txtLookup"), "c00005");
        auto* grid = Find<QTableView>(w, "msgLookup");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        ASSERT_EQ(Cell(w, CurrentRow(w), 1), "C00006");
        // At most 30 presses, so a focus chain that never reaches Select ends the loop and the
        // ASSERT below fails instead of the test hanging.
        for (int tab = 0; tab < 30 && w.focusWidget()->objectName() != "cmdSelect"; ++tab)
            QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget()->objectName(), "cmdSelect");
        EXPECT_EQ(Cell(w, CurrentRow(w), 1), "C00006");
        // Space presses the focused Select button.
        QTest::keyClick(w.focusWidget(), Qt::Key_Space);
    });
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.chosen, "C00006");
}

TEST_F(LookupWindowTest, OpensWithCountsColumnsAndTheScrollBarForTheWholeList) {
    // The start text C00025 places the current row on that record without being shown in the
    // search box.
    Show({"Customer", "C00025", false, ""}, [&](LookupWindow& w) {
        auto* grid = Find<QTableView>(w, "msgLookup");
        EXPECT_EQ(grid->model()->rowCount(), 11);
        EXPECT_TRUE(grid->isColumnHidden(0));
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Customer");
        EXPECT_EQ(Find<QLineEdit>(w, "txtLookup")->text(), "");  // the start text is not shown
        EXPECT_EQ(Find<QLineEdit>(w, "txtLookup")->maxLength(), 15);
        auto* scroll = Find<QScrollBar>(w, "scrLookup");
        EXPECT_FALSE(scroll->isHidden());
        // 19 is the 30 records less the 11 rows the grid shows, so the scroll value is the index
        // of the first record shown; with C00025 on the last page the value is 19, showing records
        // 19 to 29.
        EXPECT_EQ(scroll->maximum(), 19);
        EXPECT_EQ(scroll->pageStep(), 10);
        EXPECT_EQ(scroll->value(), 19);  // C00025 is on the last page
        EXPECT_EQ(Cell(w, CurrentRow(w), 1), "C00025");
        EXPECT_EQ(Find<QLabel>(w, "StatusBar1Panel1")->text(), "Found 30 records");
        // The status bar shows panels from the fixture: "007", the company ABC, and the fixed
        // clock's date.
        EXPECT_EQ(Find<QLabel>(w, "StatusBar1Panel2")->text(), "007");
        EXPECT_EQ(Find<QLabel>(w, "StatusBar1Panel3")->text(), "ABC");
        EXPECT_EQ(Find<QLabel>(w, "StatusBar1Panel4")->text(), "03/15/2024");
        for (const char* name : {"lblLookup", "lblBy"}) EXPECT_NE(Find<QLabel>(w, name), nullptr);
        EXPECT_EQ(Find<QPushButton>(w, "cmdSelect")->text(), "&Select");
        EXPECT_EQ(Find<QPushButton>(w, "cmdCancel")->text(), "&Cancel");

        // Dragging the scroll bar pages; Page Up on the first row moves it by ten records.
        scroll->setValue(4);
        // Value 4 puts record C00004 in the first row, confirming value and first shown record
        // agree.
        EXPECT_EQ(Cell(w, 0, 1), "C00004");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_PageUp);
        QTest::keyClick(grid, Qt::Key_PageUp);
        EXPECT_EQ(scroll->value(), 0);
        // The grid's height follows the window's.
        w.resize(700, 540);
        // 540 / 1.35 truncates to 400.
        EXPECT_EQ(grid->height(), static_cast<int>(540 / 1.35));
    });

    // No project belongs to C00029, so the grid is empty, the scroll bar is hidden and focus stays
    // in the search box.
    Show({"Project", "", false, "C00029"}, [&](LookupWindow& w) {
        EXPECT_EQ(Find<QLabel>(w, "StatusBar1Panel1")->text(), "Found 0 records");
        EXPECT_TRUE(Find<QScrollBar>(w, "scrLookup")->isHidden());
        EXPECT_EQ(w.focusWidget(), Find<QLineEdit>(w, "txtLookup"));
    });
}

TEST_F(LookupWindowTest, TheLookUpByListAppliesChoicesByItsOwnKeys) {
    Show({"Customer", "", false, ""}, [&](LookupWindow& w) {
        auto* by = Find<QComboBox>(w, "cboLookupBy");
        EXPECT_EQ(by->count(), 2);
        by->setFocus();
        // The list is not editable: a letter neither types into it nor moves the choice.
        QTest::keyClick(by, Qt::Key_X);  // cannot be typed into
        EXPECT_EQ(by->currentIndex(), 0);
        by->setCurrentIndex(1);  // moved inside the list, not yet applied
        EXPECT_EQ(Cell(w, 0, 1), "C00000");
        QTest::keyClick(by, Qt::Key_Return);
        EXPECT_EQ(Cell(w, 0, 2), "Name 00001");
        // By name the search box takes 30 characters instead of the 15 it takes by number.
        EXPECT_EQ(Find<QLineEdit>(w, "txtLookup")->maxLength(), 30);
        EXPECT_EQ(w.focusWidget(), Find<QLineEdit>(w, "txtLookup"));
        QTest::keyClicks(Find<QLineEdit>(w, "txtLookup"), "name 00020");
        EXPECT_EQ(Cell(w, CurrentRow(w), 2), "Name 00020");
        by->setFocus();
        // Left and Right step the choice and apply it at once, unlike moving inside the list.
        QTest::keyClick(by, Qt::Key_Left);  // the previous choice, applied at once
        EXPECT_EQ(by->currentIndex(), 0);
        EXPECT_EQ(Cell(w, 0, 1), "C00000");
        QTest::keyClick(by, Qt::Key_Right);
        // Right opens the drop-down list here rather than applying a choice.
        EXPECT_TRUE(by->view()->isVisible());
        by->hidePopup();
        // With the list closed, Escape reaches the window and cancels the lookup.
        QTest::keyClick(by, Qt::Key_Escape);
    });
    // The choice was given up by Left: the next customer lookup opens by number again.
    Show({"Customer", "", false, ""}, [&](LookupWindow& w) {
        EXPECT_EQ(Find<QComboBox>(w, "cboLookupBy")->currentText(), "Customer");
    });
}

TEST_F(LookupWindowTest, TheListsDateIsShownAndAnotherCompanyForgetsTheLookUpByChoices) {
    // The list was loaded the day before the clock's today: the lookup shows the list's date.
    windows.ListDated(codec::DateTime::FromCivil(2024, 3, 14));
    Show({"Customer", "", false, ""}, [&](LookupWindow& w) {
        EXPECT_EQ(Find<QLabel>(w, "StatusBar1Panel4")->text(), "03/14/2024");
        auto* by = Find<QComboBox>(w, "cboLookupBy");
        by->setFocus();
        by->setCurrentIndex(1);
        QTest::keyClick(by, Qt::Key_Return);
        QTest::keyClick(by, Qt::Key_Escape);
    });
    Show({"Customer", "", false, ""}, [&](LookupWindow& w) {
        // A choice applied with Return is remembered for the next lookup of the same kind.
        EXPECT_EQ(Find<QComboBox>(w, "cboLookupBy")->currentIndex(), 1) << "remembered";
    });
    // Telling the windows another company is shown resets the remembered choice to the first one.
    windows.CompanyShown();
    Show({"Customer", "", false, ""}, [&](LookupWindow& w) {
        EXPECT_EQ(Find<QComboBox>(w, "cboLookupBy")->currentIndex(), 0) << "forgotten";
    });
}

TEST_F(LookupWindowTest, ClicksEscapeAndHelp) {
    LookupResult result = Show({"Activity", "", false, ""}, [&](LookupWindow& w) {
        auto* grid = Find<QTableView>(w, "msgLookup");
        const QRect cell = grid->visualRect(grid->model()->index(3, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // A single click only moves the current row; it does not choose.
        EXPECT_EQ(CurrentRow(w), 3);
        QTest::mouseClick(Find<QPushButton>(w, "cmdHelp"), Qt::LeftButton);
        ASSERT_NE(w.helpWindow(), nullptr);
        EXPECT_TRUE(w.helpWindow()->isVisible());
        // Escape cancels even while the help window is open, and nothing is chosen.
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.chosen, "");

    result = Show({"Activity", "", false, ""}, [&](LookupWindow& w) {
        auto* grid = Find<QTableView>(w, "msgLookup");
        const QRect cell = grid->visualRect(grid->model()->index(2, 2));
        // A double-click as the window system delivers it: a click, then the second press.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.chosen, "A00002");

    // Keys the grid handles itself move the row Select takes too.
    result = Show({"Activity", "A00005", false, ""}, [&](LookupWindow& w) {
        auto* grid = Find<QTableView>(w, "msgLookup");
        // Ctrl+End and Ctrl+Home are handled by the grid itself, and the current row they leave is
        // the one Enter takes.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Enter);
    });
    EXPECT_EQ(result.chosen, "A00001");

    result = Show({"Billing Rate Multiplier", "", false, ""}, [&](LookupWindow& w) {
        // With nothing typed or moved, Select takes the row the lookup opened on, here 01.
        QTest::mouseClick(Find<QPushButton>(w, "cmdSelect"), Qt::LeftButton);
    });
    EXPECT_EQ(result.chosen, "01");
}

// A lookup opened from a window that is itself up over the main window (the week sheet)
// leaves the flag raised for that window when it closes.
TEST_F(LookupWindowTest, ALookupOverAnotherWindowLeavesTheFlagRaisedForIt) {
    // Raised beforehand, as the week sheet would, to check that the lookup leaves it raised when
    // it closes.
    dialogOpen = true;
    bool raisedWhileUp = false;
    // A single timer with no retry, since this test calls ShowLookup directly instead of Show,
    // whose check that the flag ends lowered would fail here.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = dynamic_cast<LookupWindow*>(w);
            if (window == nullptr || !window->isVisible()) continue;
            // Records the flag while the lookup is up, before reject lets ShowLookup return.
            raisedWhileUp = dialogOpen;
            window->reject();
        }
    });
    const LookupResult result = windows.ShowLookup({"Customer", "", false, ""});
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(raisedWhileUp);
    EXPECT_TRUE(dialogOpen) << "the window below is still up";
}

TEST_F(LookupWindowTest, AClosedDatabaseIsReportedAndNothingIsChosen) {
    // With the customer database closed, ShowLookup returns without opening a window, so no timer
    // is needed to close it.
    databases.Close(store::Db::kCustomers);
    const LookupResult result = windows.ShowLookup({"Customer", "", false, ""});
    EXPECT_TRUE(result.cancelled);
    // The flag must not be left raised when no window was shown.
    EXPECT_FALSE(dialogOpen);
    EXPECT_EQ(
        messages.texts(),
        (std::vector<std::string>{"The Customer list cannot be shown: its database is not open."}));
}

TEST_F(LookupWindowTest, ADatabaseThatCannotBeReadIsReportedAndTheLookupEnds) {
    // Activities whose table lacks the description and status the grid shows.
    databases.Close(store::Db::kActivities);
    // Rebuilds the activity database at its own path with a table lacking the description and
    // status columns the grid reads.
    const std::string path = *databases.PathOf(store::Db::kActivities);
    ASSERT_TRUE(store.DeleteDatabase(path, 0, 0));
    store::Handle h = store.CreateDatabase(path, store::PackCode("DATA"), store::PackCode("Hrvl"));
    ASSERT_TRUE(store.CreateTable(h, "Activities", "Key String, Activity_Number String,"));
    // Add, write and update in that order store one record, so the lookup has a row to read.
    ASSERT_TRUE(store.AddRecord(h));
    ASSERT_TRUE(store.WriteRecord(h, {std::string("A1"), std::string("A1")}));
    ASSERT_TRUE(store.UpdateRecord(h));
    store.Close(h);
    // Reopened through the program's databases so the lookup uses the rebuilt file.
    ASSERT_NE(databases.Open(store::Db::kActivities), 0);

    const LookupResult result = windows.ShowLookup({"Activity", "", false, ""});
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(dialogOpen);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].icon, Icon::kCritical);
    // rfind from position 0 returns 0 only when the text starts with that prefix; the whole text
    // is printed on failure.
    EXPECT_EQ(messages.asked[0].text.rfind("Error 9; ", 0), 0u) << messages.asked[0].text;
    // The other lookups still work.
    EXPECT_EQ(Show({"Customer", "C00003", false, ""},
                   [](LookupWindow& w) {
                       // Enter on the row the start text C00003 selected chooses it, showing the
                       // customer lookup is unaffected by the activity failure.
                       QTest::keyClick(Find<QTableView>(w, "msgLookup"), Qt::Key_Enter);
                   })
                  .chosen,
              "C00003");
}

}  // namespace
}  // namespace horavel::app
