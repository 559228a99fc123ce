// The real main window on the offscreen platform, driven by control names, over real
// databases in a folder of the test's own.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include "app/tests/support/test_application.h"
#include "app/tests/support/test_support.h"
#include "app/widgets/qt_shell.h"
#include "app/widgets/recordset_model.h"
#include "app/widgets/sort_mark_header.h"

namespace horavel::app {
namespace {

// Each test builds a real program over the store singleton in a fresh temporary folder with a Qt
// shell, and finds widgets by their object names.
class WindowTest : public ::testing::Test {
  protected:
    // Runs before each test, ahead of any Startup that creates the window.
    void SetUp() override { testing::TestApplication(); }
    // Tests that skip this call start from a folder with no companies, the first-run case.
    void WriteCompanies() {
        auto abc = testing::SmallCompany("ABC", "Abbott Consulting");
        // Hours are stored scaled by 10000, so 30000 shows as 3.00 in the hours column.
        abc.entries = {
            testing::Entry("01BOLT", "P200", "CONS", codec::DateTime::FromCivil(2024, 3, 12), 30000,
                           1200000, "Audit walk-through"),
            testing::Entry("01ACME", "P100", "CONS", codec::DateTime::FromCivil(2024, 3, 4), 75000,
                           1300000, "Retrofit planning"),
            testing::Entry("01ACME", "", "MILE", codec::DateTime::FromCivil(2024, 3, 8), 420000,
                           5800, "Site visit"),
        };
        const auto xyz = testing::SmallCompany("XYZ", "Xylo Services");
        store::fixtures::WriteCompanyList(store, folder, {abc, xyz});
        store::fixtures::WriteCompany(store, folder, abc);
        store::fixtures::WriteCompany(store, folder, xyz);
    }
    // Only valid after a successful Startup; after a refused start the shell holds no window.
    EntryListWindow& window() { return *shell.window(); }
    template <typename T>
    T* Find(const char* name) {
        // findChild searches all descendants. A miss is recorded as a failure naming the control,
        // and null is returned.
        T* found = window().findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Only labels and line edits are read; any other widget yields an empty string.
    QString Text(const char* name) {
        QWidget* w = Find<QWidget>(name);
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        return {};
    }
    QTableView* Grid() { return Find<QTableView>("msgEntryList"); }
    QString Cell(int row, int column) {
        return Grid()->model()->index(row, column).data().toString();
    }
    // sectionViewportPosition is relative to the header's viewport, so the click lands 10 pixels
    // inside the section even when the grid is scrolled.
    void ClickHeader(int column) {
        QHeaderView* header = Grid()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + 10;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    }
    void ClickRow(int row) {
        // The click goes to the row's date cell, which is a visible column; the hidden columns
        // have no visual area to click.
        const QRect cell = Grid()->visualRect(Grid()->model()->index(row, kDateColumn));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Members are built in declaration order, so the store, folder, shell and doubles all exist
    // before program is constructed from them.
    store::RecordStore& store = store::RecordStore::Instance();
    testing::TempFolder home{"horavel-window"};
    std::string folder = home.path();
    QtShell shell;
    testing::ScriptedMessages messages;
    testing::FixedClock clock;
    AbsentSecondaryWindows secondary;
    Program program{store, folder, shell, messages, clock, secondary, EntryRulesEditors()};
};

// With no companies, startup still shows the window, asks for a synchronisation, lists only the
// blank row and disables entry editing and the sync menu.
TEST_F(WindowTest, FirstRunShowsAnEmptyListAndAsksForASynchronisation) {
    ASSERT_TRUE(program.Startup());
    EXPECT_EQ(window().objectName(), "frmEntryList");
    EXPECT_EQ(window().windowTitle(), "Horavel Rezevi");
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Please perform a synchronization first."}));
    EXPECT_FALSE(Find<QAction>("mnuSync")->isEnabled());
    EXPECT_TRUE(Find<QAction>("mnuConfigure")->isEnabled());
    EXPECT_EQ(Grid()->model()->rowCount(), 1);
    EXPECT_EQ(Grid()->model()->headerData(kCustomerColumn, Qt::Horizontal).toString(), "Customer");
    EXPECT_FALSE(Find<QWidget>("txtCustomer")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("cmdOK")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("cmdSync")->isEnabled());
    // Escape with nothing edited closes without a question, so asked holds only the startup
    // message.
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_EQ(messages.asked.size(), 1u) << "nothing was edited, so nothing is asked";
    EXPECT_FALSE(program.windowUp());
}

TEST_F(WindowTest, AListedCompanyFillsGridCaptionsAndStatusBar) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_TRUE(Find<QAction>("mnuSync")->isEnabled());
    ASSERT_EQ(Grid()->model()->rowCount(), 3);
    // Two columns hold data the grid keeps but never shows; the visible date column is a separate
    // one.
    EXPECT_TRUE(Grid()->isColumnHidden(kUniqueIdHidden));
    EXPECT_TRUE(Grid()->isColumnHidden(kDateHidden));
    EXPECT_FALSE(Grid()->isColumnHidden(kDateColumn));
    // The cell shows the customer's name rather than its stored code.
    EXPECT_EQ(Cell(1, kCustomerColumn), "Acme Tooling");
    EXPECT_EQ(Cell(2, kKindColumn), "E");
    EXPECT_EQ(Cell(2, kAmountColumn), "24.36");
    EXPECT_EQ(Find<QComboBox>("cboCompany")->currentText(), "ABC");
    EXPECT_EQ(Find<QComboBox>("cboCompany")->count(), 2);
    EXPECT_EQ(Text("lblCompanyName"), "Abbott Consulting");
    EXPECT_EQ(Text("txtUser"), "007");
    EXPECT_EQ(Text("lblUserName"), "Dana Whitcombe");
    EXPECT_EQ(Text("StatusBar1Panel1"), "Found 3 records");
    EXPECT_EQ(Text("StatusBar1Panel3"), "ABC");
    EXPECT_EQ(Text("StatusBar1Panel4"), "03/15/2024");
    // The ampersands mark each control's keyboard accelerator.
    EXPECT_EQ(Find<QCheckBox>("chkApproved")->text(), "Appro&ved");
    EXPECT_EQ(Find<QWidget>("cmdDel")->property("text").toString(), "D&el");
}

TEST_F(WindowTest, HeaderClicksSortAndToggleTheMark) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    // The static_cast relies on the window installing a SortMarkHeader as the grid's header.
    auto* header = static_cast<SortMarkHeader*>(Grid()->horizontalHeader());
    ClickHeader(kDateColumn);
    EXPECT_EQ(Cell(0, kDateColumn), "03/04/2024");
    EXPECT_EQ(Cell(2, kDateColumn), "03/12/2024");
    EXPECT_EQ(header->markedColumn(), kDateColumn);
    // The mark is compared by pixmap cache key with the picUp and picDown labels, so the header
    // draws those very images.
    EXPECT_EQ(header->markKey(), Find<QLabel>("picUp")->pixmap().cacheKey());
    ClickHeader(kDateColumn);
    EXPECT_EQ(Cell(0, kDateColumn), "03/12/2024");
    EXPECT_EQ(header->markKey(), Find<QLabel>("picDown")->pixmap().cacheKey());
    ClickHeader(kHoursColumn);
    EXPECT_EQ(Cell(0, kHoursColumn), "3.00");
    EXPECT_EQ(header->markedColumn(), kHoursColumn);
}

TEST_F(WindowTest, ClickingAndArrowKeysChooseRows) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    ClickRow(1);
    EXPECT_EQ(Text("txtDescription"), "Retrofit planning");
    EXPECT_EQ(Text("txtCustomer"), "01ACME");
    EXPECT_EQ(Text("StatusBar1Panel1"), "Record 2 of 3");
    EXPECT_FALSE(Find<QWidget>("cboCompany")->isEnabled());
    // Arrow keys move the selection, and the shown entry follows it just as it does on a click.
    QTest::keyClick(Grid(), Qt::Key_Down);
    EXPECT_EQ(Text("txtDescription"), "Site visit");
    EXPECT_EQ(Text("StatusBar1Panel1"), "Record 3 of 3");
    QTest::keyClick(Grid(), Qt::Key_Up);
    QTest::keyClick(Grid(), Qt::Key_Up);
    EXPECT_EQ(Text("txtDescription"), "Audit walk-through");
    EXPECT_EQ(Grid()->selectionModel()->selectedRows().value(0).row(), 0);
}

TEST_F(WindowTest, AnUnsavedEditAsksBeforeAnotherRowIsShown) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    ClickRow(0);
    // Typing makes the entry changed. Cancel keeps the typed text and row 0, while No moves on and
    // drops the typing.
    QTest::keyClicks(Find<QLineEdit>("txtDescription"), " more");
    messages.answers = {Answer::kCancel};
    ClickRow(2);
    EXPECT_EQ(messages.texts().back(), "Do you want to save changes?");
    EXPECT_EQ(Text("txtDescription"), "Audit walk-through more");
    EXPECT_EQ(Grid()->selectionModel()->selectedRows().value(0).row(), 0);
    messages.answers = {Answer::kNo};
    ClickRow(2);
    EXPECT_EQ(Text("txtDescription"), "Site visit");
}

TEST_F(WindowTest, EveryKeyThatMovesTheSelectionChoosesTheRow) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    ClickRow(0);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
        const char* description;
    } cases[] = {
        {Qt::Key_End, Qt::ControlModifier, 2, "Site visit"},
        {Qt::Key_Home, Qt::ControlModifier, 0, "Audit walk-through"},
        {Qt::Key_PageDown, {}, 2, "Site visit"},
        {Qt::Key_PageUp, {}, 0, "Audit walk-through"},
        {Qt::Key_End, {}, 0, "Audit walk-through"},  // along the row: the same entry
    };
    // The cases depend on order: each key starts from where the previous one left the selection.
    for (const auto& c : cases) {
        QTest::keyClick(Grid(), c.key, c.modifiers);
        EXPECT_EQ(Grid()->selectionModel()->selectedRows().value(0).row(), c.row) << c.key;
        EXPECT_EQ(Text("txtDescription"), c.description) << "the highlighted row is shown";
        EXPECT_EQ(Text("StatusBar1Panel1"), QString("Record %1 of 3").arg(c.row + 1));
    }
}

TEST_F(WindowTest, TheDatePickerOffersOnlyTheDatesAnEntryCanBeStoredWith) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    // The picker's range matches what an entry can be stored with, and QDateEdit clamps a later
    // date to the maximum.
    auto* date = Find<QDateEdit>("dtpDate");
    EXPECT_EQ(date->minimumDate(), QDate(1904, 1, 1));
    EXPECT_EQ(date->maximumDate(), QDate(2040, 2, 6));
    date->setDate(QDate(2041, 1, 1));
    EXPECT_EQ(date->date(), QDate(2040, 2, 6));
}

// The model keeps a pointer to the bound recordset. An index taken before the rows were replaced
// must read as an invalid value instead of past the end.
TEST(RecordsetModelTest, ARowTheRecordsetNoLongerHoldsReadsAsNothing) {
    Recordset recordset{Captions("Customer", "Project", "Activity"), {Row{}, Row{}, Row{}}, 3};
    recordset.rows[0][kDateColumn] = "03/04/2024";
    RecordsetModel model;
    model.Bind(&recordset);
    const QModelIndex remembered = model.index(2, kDateColumn);
    // The rules replace the rows before they bind the recordset again.
    std::vector<Row>().swap(recordset.rows);
    EXPECT_FALSE(model.data(remembered, Qt::DisplayRole).isValid());
    // New rows are read through the same binding without binding again.
    recordset.rows.push_back(Row{});
    recordset.rows[0][kDateColumn] = "03/05/2024";
    EXPECT_EQ(model.data(model.index(0, kDateColumn), Qt::DisplayRole).toString(), "03/05/2024");
}

TEST_F(WindowTest, TheGridFollowsTheWindowsSizeButNotAMinimisedOne) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    window().resize(900, 570);
    // processEvents delivers the resize before the sizes are read.
    QCoreApplication::processEvents();
    // The width margin is 540 twips converted at the screen's DPI, at 1440 twips to the inch. At
    // 96 DPI that is 36 pixels, so a width of 900 gives 864. The height is the window's divided by
    // 2.85, so 570 gives 200.
    const int margin = static_cast<int>(540 * window().logicalDpiX() / 1440.0 + 0.5);
    EXPECT_EQ(Grid()->width(), 900 - margin);
    EXPECT_EQ(Grid()->height(), static_cast<int>(570 / 2.85));
    // A minimised form reports height 0 (Qt itself never resizes a window that far): the
    // grid keeps its size instead of shrinking to nothing.
    EXPECT_EQ(EntryListWindow::GridSizeFor(QSize(900, 570), margin),
              QSize(900 - margin, static_cast<int>(570 / 2.85)));
    // nullopt tells the window to leave the grid's size as it is.
    EXPECT_EQ(EntryListWindow::GridSizeFor(QSize(900, 0), margin), std::nullopt);
}

TEST_F(WindowTest, KeyBoxesTypeCapitals) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    QTest::keyClicks(Find<QLineEdit>("txtCustomer"), "01acme");
    EXPECT_EQ(Text("txtCustomer"), "01ACME");
}

TEST_F(WindowTest, EnterInTheCompanyBoxChangesCompany) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    auto* company = Find<QComboBox>("cboCompany");
    company->setCurrentIndex(1);
    QTest::keyClick(company, Qt::Key_Return);
    EXPECT_EQ(Text("lblCompanyName"), "Xylo Services");
    EXPECT_EQ(Text("StatusBar1Panel1"), "Found 0 records");
    EXPECT_EQ(Grid()->model()->rowCount(), 1);
}

TEST_F(WindowTest, AClickInTheCompanyListChangesCompanyButTypingDoesNot) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    auto* company = Find<QComboBox>("cboCompany");
    company->showPopup();
    QAbstractItemView* list = company->view();
    const QPoint xyz = list->visualRect(list->model()->index(1, 0)).center();
    // Moving the mouse first lets the popup track the hovered item before the click.
    QTest::mouseMove(list->viewport(), xyz);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, xyz);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(Text("lblCompanyName"), "Xylo Services");
    EXPECT_EQ(Text("StatusBar1Panel3"), "XYZ");

    // Key_A selects ABC through the closed box's keyboard search, which counts as typing.
    QTest::keyClick(company, Qt::Key_A);
    EXPECT_EQ(company->currentText(), "ABC");
    EXPECT_EQ(Text("lblCompanyName"), "Xylo Services") << "typing alone changes nothing";
}

TEST_F(WindowTest, ASecondCopyStopsWithError70) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    QtShell otherShell;
    testing::ScriptedMessages otherMessages;
    // A second program over the same folder must refuse to start and make no window, while the
    // first keeps running with its list.
    Program second(store, folder, otherShell, otherMessages, clock, secondary, EntryRulesEditors());
    EXPECT_FALSE(second.Startup());
    EXPECT_EQ(otherMessages.texts(),
              (std::vector<std::string>{"Error 70; Horavel Rezevi is already running."}));
    EXPECT_EQ(otherShell.window(), nullptr);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(Text("StatusBar1Panel1"), "Found 3 records");
}

TEST_F(WindowTest, F1OpensTheHelpAtTheWindowsTopic) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    QTest::mouseClick(Find<QWidget>("cmdHelp"), Qt::LeftButton);
    ASSERT_NE(window().helpWindow(), nullptr);
    EXPECT_TRUE(window().helpWindow()->isVisible());
    auto* text = window().helpWindow()->findChild<QWidget*>("txtHelp");
    ASSERT_NE(text, nullptr);
    // The source ends with the window's own anchor, so the page opens at this window's topic.
    EXPECT_TRUE(text->property("source").toUrl().toString().endsWith("#frmEntryList"));
    auto* browser = qobject_cast<QTextBrowser*>(text);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("The entry list")) << "the help page is built in";
}

TEST_F(WindowTest, EscapeWithoutChangesClosesAndEndsTheWindow) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(program.windowUp());
}

TEST_F(WindowTest, DeleteDatabasesRestartsOnAnEmptyFolder) {
    WriteCompanies();
    ASSERT_TRUE(program.Startup());
    messages.answers = {Answer::kYes};
    Find<QAction>("mnuDeleteDatabases")->trigger();
    // Qt defers deleting the old window, so the posted DeferredDelete events are sent before the
    // restarted window over the emptied folder is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(shell.window(), nullptr);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(messages.texts().back(), "Please perform a synchronization first.");
    EXPECT_EQ(Grid()->model()->rowCount(), 1);
    EXPECT_FALSE(Find<QAction>("mnuSync")->isEnabled());
}

}  // namespace
}  // namespace horavel::app
