// A consultant at the real main window with the keyboard alone: a time entry with a
// multiplier and an expense with reimbursement typed in and saved, found in the grid and in
// the entries database; an entry approved under Lock_Approved shows its controls locked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/tests/support/test_application.h"
#include "app/tests/support/test_support.h"
#include "app/widgets/lookup_window.h"
#include "app/widgets/program_windows.h"
#include "app/widgets/qt_shell.h"

namespace horavel::app {
namespace {

using codec::Currency;
using codec::DateTime;
using testing::Money;

// A company as the demo lays it out: its own words for the levels, an employee who may type
// rates and approve, approved entries locked.
store::fixtures::CompanyData DemoLikeCompany() {
    store::fixtures::CompanyData c;
    c.code = "ABC";
    c.name = "ABC Consulting Group";
    c.options.fields = {"1",          "Y",      "N",          "Y",       "Y", "Y",      "Y",
                        "Consultant", "Client", "Engagement", "Service", "N", "MAS 90", "0"};
    c.employee = {"014", "Dana Whitfield", "Y", "N", "N", "4", Money(135)};
    c.divisions = {{"01", Money(120)}};
    c.multipliers = {{"01", "Standard", Money(1)}, {"02", "Overtime", Money(1.5)}};
    c.customers = {{"01EVER00", "Evergreen Hardware", "01", "N", {}},
                   {"02MAPL01", "Maple Media", "01", "N", Money(125)}};
    c.projects = {{"01EVER00", "P1000", "Point of sale upgrade", {}}};
    c.activities = {{"100", "Consulting", "N", "N", "1", Money(125)},
                    {"500", "Mileage", "Y", "N", "1", Money(0.67)}};
    c.entries = {testing::Entry("02MAPL01", "", "100", DateTime::FromCivil(2024, 3, 11),
                                Money(4).ticks, Money(125).ticks, "Media plan review")};
    return c;
}

template <typename Windows>
class KeyboardFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::TestApplication();
        const auto company = DemoLikeCompany();
        store::fixtures::WriteCompanyList(store, folder, {company});
        store::fixtures::WriteCompany(store, folder, company);
        ASSERT_TRUE(program.Startup());
        window().activateWindow();
        QApplication::setActiveWindow(&window());
        Settle();
    }
    EntryListWindow& window() { return *shell.window(); }
    static void Settle() { QCoreApplication::processEvents(); }
    QWidget* Focused() { return QApplication::focusWidget(); }
    // The control that holds the window's focus (also while a closed dialog's window is being
    // left and the window is not yet active again).
    QString FocusedName() {
        QWidget* w = window().focusWidget();
        return w != nullptr ? w->objectName() : QString();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Focused(), key, modifiers);
        Settle();
    }
    // Tab (or `key`, Backtab) until the control has the focus; false when the Tab order never
    // reaches it.
    bool TabTo(const char* name, Qt::Key key = Qt::Key_Tab) {
        for (int tab = 0; tab < 30; ++tab) {
            if (FocusedName() == name) return true;
            Key(key);
        }
        return false;
    }
    // From a new entry's date: 01EVER00, P1000, activity 100 and its option as it is, up to
    // the multiplier box.
    void TypeCodesUpToTheMultiplier() {
        Key(Qt::Key_Return);
        Type("01ever00");
        Key(Qt::Key_Return);
        Type("p1000");
        Key(Qt::Key_Return);
        Type("100");
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
    }
    void Type(const char* text) {
        QTest::keyClicks(Focused(), text);
        Settle();
    }
    // Alt and a button's access key: the button is pressed a moment after the key, as a click
    // shows itself.
    void AccessKey(Qt::Key key) {
        Key(key, Qt::AltModifier);
        QTest::qWait(250);
    }
    template <typename T>
    T* Find(const char* name) {
        return window().template findChild<T*>(name);
    }
    QTableView* Grid() { return Find<QTableView>("msgEntryList"); }
    std::vector<store::EntryRecord> StoredEntries() {
        return testing::StoredEntries(program.databases());
    }

    store::RecordStore& store = store::RecordStore::Instance();
    testing::TempFolder home{"horavel-keyboard"};
    std::string folder = home.path();
    QtShell shell;
    testing::ScriptedMessages messages;
    testing::FixedClock clock;
    Windows secondary = MakeWindows();
    Program program{store, folder, shell, messages, clock, secondary, EntryRulesEditors()};

  private:
    Windows MakeWindows() {
        if constexpr (std::is_same_v<Windows, ProgramWindows>) {
            return Windows(messages, clock);
        } else {
            return Windows();
        }
    }
};

using KeyboardTest = KeyboardFixture<AbsentSecondaryWindows>;

TEST_F(KeyboardTest, AWeekOfTimeAndExpensesByKeyboardAlone) {
    ASSERT_EQ(FocusedName(), "dtpDate") << "a new entry starts at its date";
    Key(Qt::Key_Return);
    ASSERT_EQ(FocusedName(), "txtCustomer");
    Type("01ever00");
    EXPECT_EQ(Find<QLineEdit>("txtCustomer")->text(), "01EVER00") << "capitals while typing";
    Key(Qt::Key_Return);
    ASSERT_EQ(FocusedName(), "txtProject");
    Type("p1000");
    Key(Qt::Key_Return);
    ASSERT_EQ(FocusedName(), "txtActivity");
    Type("100");
    Key(Qt::Key_Return);
    ASSERT_EQ(FocusedName(), "cboBOption") << "this consultant may change the billing option";
    EXPECT_EQ(Find<QComboBox>("cboBOption")->currentText(), "Service");
    Key(Qt::Key_Return);
    ASSERT_EQ(FocusedName(), "txtMultiplierCode");
    Type("2");
    Key(Qt::Key_Return);
    EXPECT_EQ(Find<QLineEdit>("txtMultiplierCode")->text(), "02");
    EXPECT_EQ(Find<QLineEdit>("txtMultiplierFactor")->text(), "1.5000");
    ASSERT_EQ(FocusedName(), "txtHours") << "the factor is shown, not typed";
    Type("7.55");  // the third decimal is taken back by the mask
    EXPECT_EQ(Find<QLineEdit>("txtHours")->text(), "7.55");
    Key(Qt::Key_Backspace);
    Type("0");
    Key(Qt::Key_Return);
    ASSERT_EQ(FocusedName(), "txtDescription");
    EXPECT_EQ(Find<QLineEdit>("txtHours")->text(), "7.50");
    EXPECT_EQ(Find<QLineEdit>("txtRate")->text(), "187.500");
    EXPECT_EQ(Find<QLineEdit>("txtAmount")->text(), "1406.25");
    Type("Point of sale rollout");
    Key(Qt::Key_Return);
    ASSERT_EQ(FocusedName(), "cmdOK");
    Key(Qt::Key_Space);
    EXPECT_TRUE(messages.asked.empty()) << messages.texts().front();
    ASSERT_EQ(FocusedName(), "dtpDate") << "saved: a blank entry for the next one";

    // The expense: mileage, reimbursed.
    Key(Qt::Key_Return);
    Type("01ever00");
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);  // no engagement
    ASSERT_EQ(FocusedName(), "txtActivity");
    Type("500");
    Key(Qt::Key_Return);
    ASSERT_EQ(FocusedName(), "txtHours");
    EXPECT_EQ(Find<QLabel>("lblHours")->text(), "Units");
    Type("120");
    Key(Qt::Key_Tab);
    ASSERT_EQ(FocusedName(), "txtRate");
    EXPECT_EQ(Find<QLineEdit>("txtRate")->text(), ".670");
    Key(Qt::Key_Tab);
    ASSERT_EQ(FocusedName(), "chkReimburse") << "the amount is no tab stop";
    Key(Qt::Key_Space);
    EXPECT_TRUE(Find<QCheckBox>("chkReimburse")->isChecked());
    for (int tab = 0; tab < 3 && FocusedName() != "txtDescription"; ++tab) Key(Qt::Key_Tab);
    ASSERT_EQ(FocusedName(), "txtDescription");
    Type("Drive to the Evergreen warehouse");
    Key(Qt::Key_Return);
    ASSERT_EQ(FocusedName(), "cmdOK");
    Key(Qt::Key_Space);
    EXPECT_TRUE(messages.asked.empty()) << messages.texts().front();

    // In the grid, and in the entries database with all nineteen fields.
    EXPECT_EQ(Grid()->model()->rowCount(), 3);
    EXPECT_EQ(Grid()->model()->index(1, kAmountColumn).data().toString(), "1406.25");
    EXPECT_EQ(Grid()->model()->index(2, kAmountColumn).data().toString(), "80.40");
    const auto stored = StoredEntries();
    ASSERT_EQ(stored.size(), 3u);
    store::EntryRecord time;
    time.Customer_Number = "01EVER00";
    time.Project_Number = "P1000";
    time.Activity_Number = "100";
    time.Date = clock.today;
    time.Billing_Status = "1";
    time.On_Hold = "N";
    time.Billing_Option = "6";
    time.Multiplier_Number = "02";
    time.Rate_Overridden = "N";
    time.Reimburse = "N";
    time.Hours = Money(7.5);
    time.Rate = Money(125);
    time.Amount = Money(1406.25);
    time.Multiplier_Factor = Money(1.5);
    time.Description = "Point of sale rollout";
    EXPECT_EQ(stored[1], time);
    store::EntryRecord expense;
    expense.Customer_Number = "01EVER00";
    expense.Activity_Number = "500";
    expense.Date = clock.today;
    expense.Billing_Status = "1";
    expense.On_Hold = "N";
    expense.Rate_Overridden = "N";
    expense.Reimburse = "Y";
    expense.Hours = Money(120);
    expense.Rate = Money(0.67);
    expense.Amount = Money(80.4);
    expense.Multiplier_Factor = Money(1);
    expense.Description = "Drive to the Evergreen warehouse";
    EXPECT_EQ(stored[2], expense);
}

TEST_F(KeyboardTest, ApprovingUnderLockApprovedLocksTheEntry) {
    Grid()->setFocus();
    Settle();
    Key(Qt::Key_Down);
    ASSERT_EQ(Find<QLineEdit>("txtCustomer")->text(), "02MAPL01");
    EXPECT_FALSE(Find<QCheckBox>("chkApproved")->isChecked());
    ASSERT_TRUE(TabTo("chkApproved"));
    Key(Qt::Key_Space);
    EXPECT_TRUE(messages.asked.empty()) << messages.texts().front();
    EXPECT_TRUE(Find<QCheckBox>("chkApproved")->isChecked());
    for (const char* name : {"dtpDate", "txtCustomer", "cmdCustomer", "txtProject", "txtActivity",
                             "cmdActivity", "cboBStatus", "txtHours", "txtDescription",
                             "cboBOption", "txtMultiplierCode", "cmdMultiplier", "txtRate"}) {
        EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(Find<QCheckBox>("chkOnHold")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("chkApproved")->isEnabled()) << "the approval can be taken back";
    ASSERT_EQ(FocusedName(), "cmdOK") << "an approved, locked entry leads to OK";
    Key(Qt::Key_Space);
    ASSERT_EQ(StoredEntries().size(), 1u);
    EXPECT_EQ(StoredEntries()[0].Mgmt_Approval, "014");

    // Shown again, it is still locked and still approved by the same employee.
    Grid()->setFocus();
    Settle();
    Key(Qt::Key_Down);
    EXPECT_TRUE(Find<QCheckBox>("chkApproved")->isChecked());
    EXPECT_FALSE(Find<QWidget>("txtHours")->isEnabled());
}

TEST_F(KeyboardTest, KeyboardFocusSelectsTheTextAndAClickLeavesTheCaret) {
    Grid()->setFocus();
    Settle();
    Key(Qt::Key_Down);
    auto* customer = Find<QLineEdit>("txtCustomer");
    ASSERT_TRUE(TabTo("txtCustomer"));
    EXPECT_EQ(customer->selectedText(), "02MAPL01");
    auto* description = Find<QLineEdit>("txtDescription");
    QTest::mouseClick(description, Qt::LeftButton, {}, QPoint(4, description->height() / 2));
    Settle();
    EXPECT_EQ(FocusedName(), "txtDescription");
    EXPECT_FALSE(description->hasSelectedText());
    EXPECT_EQ(description->cursorPosition(), 0);
}

TEST_F(KeyboardTest, ACodeNotFoundKeepsTheFocusWhenTabbingAway) {
    Key(Qt::Key_Return);
    ASSERT_EQ(FocusedName(), "txtCustomer");
    Type("02mapl01");
    Key(Qt::Key_Tab);
    Settle();
    ASSERT_NE(FocusedName(), "txtCustomer");
    ASSERT_TRUE(TabTo("txtCustomer"));
    Type("nowhere");
    Key(Qt::Key_Tab);
    Settle();
    EXPECT_EQ(FocusedName(), "txtCustomer");
    EXPECT_EQ(Find<QLineEdit>("txtCustomer")->text(), "02MAPL01");
    EXPECT_EQ(Find<QLineEdit>("txtCustomer")->selectedText(), "02MAPL01");
}

TEST_F(KeyboardTest, AltOSavesWhatTheBoxTypedIntoShows) {
    // A time entry up to its hours, then back into the multiplier box.
    TypeCodesUpToTheMultiplier();
    ASSERT_EQ(FocusedName(), "txtMultiplierCode");
    Key(Qt::Key_Tab);
    ASSERT_EQ(FocusedName(), "txtHours");
    Type("3");
    ASSERT_TRUE(TabTo("txtMultiplierCode", Qt::Key_Backtab));
    // A multiplier typed and erased again: no multiplier, factor 1.
    Type("2");
    Key(Qt::Key_Backspace);
    AccessKey(Qt::Key_O);
    EXPECT_TRUE(messages.asked.empty()) << messages.texts().front();
    auto stored = StoredEntries();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].Multiplier_Number, "");
    EXPECT_EQ(stored[1].Multiplier_Factor, Money(1));
    EXPECT_EQ(stored[1].Hours, Money(3));
    EXPECT_EQ(stored[1].Amount, Money(375));

    // A customer typed over another and saved without leaving the box; then one not found.
    const auto typeUpToHoursAndBack = [&] {
        ASSERT_EQ(FocusedName(), "dtpDate");
        TypeCodesUpToTheMultiplier();
        Key(Qt::Key_Return);
        ASSERT_EQ(FocusedName(), "txtHours");
        Type("2");
        ASSERT_TRUE(TabTo("txtCustomer", Qt::Key_Backtab));
    };
    typeUpToHoursAndBack();
    Type("02mapl01");
    AccessKey(Qt::Key_O);
    EXPECT_TRUE(messages.asked.empty()) << messages.texts().front();
    stored = StoredEntries();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].Customer_Number, "02MAPL01");
    EXPECT_EQ(stored[2].Project_Number, "") << "P1000 is not a project of 02MAPL01";
    EXPECT_EQ(stored[2].Hours, Money(2));

    typeUpToHoursAndBack();
    Type("nowhere");
    AccessKey(Qt::Key_O);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Invalid Client Code."});
    EXPECT_EQ(FocusedName(), "txtCustomer");
    EXPECT_EQ(Find<QLineEdit>("txtCustomer")->selectedText(), "01EVER00");
    EXPECT_EQ(StoredEntries().size(), 3u);
    EXPECT_TRUE(program.entryList()->state().Changed) << "the entry stays on screen";
}

// A consultant moves back up the grid to an older entry, tabs out of the grid into the edit
// area, types another customer and saves. Tab leaves the grid for the edit area: it does not
// walk the grid's cells into the next row, which would put the next entry on screen and take
// the edit there. The edit lands on the older entry, and only there, whatever happened to the
// list before and however the entry is saved; the file, opened afresh once the program has
// ended, holds it.
enum class ListBefore { kAnAdd, kADelete, kAReSort };
enum class SavedBy { kAltO, kTheOkButton, kClosingTheWindow };

class EditAnOlderEntryTest : public KeyboardTest,
                             public ::testing::WithParamInterface<std::tuple<ListBefore, SavedBy>> {
  protected:
    // A time entry for 01EVER00/P1000 with these hours, typed and saved with Alt+O.
    void AddEntry(const char* hours) {
        TypeCodesUpToTheMultiplier();
        Key(Qt::Key_Return);  // no multiplier
        ASSERT_EQ(FocusedName(), "txtHours");
        Type(hours);
        AccessKey(Qt::Key_O);
        ASSERT_TRUE(messages.asked.empty()) << messages.texts().front();
    }
    // Leaves the list with "Media plan review" in its first row and another entry after it.
    void PrepareTheList(ListBefore before) {
        switch (before) {
            case ListBefore::kAnAdd:
                AddEntry("3");
                break;
            case ListBefore::kADelete:
                AddEntry("3");
                AddEntry("5");
                Grid()->setFocus();
                Settle();
                for (int row = 0; row < 3 && Find<QLineEdit>("txtHours")->text() != "5.00"; ++row)
                    Key(Qt::Key_Down);
                ASSERT_EQ(Find<QLineEdit>("txtHours")->text(), "5.00");
                messages.answers = {Answer::kYes};
                AccessKey(Qt::Key_E);
                ASSERT_EQ(messages.asked.size(), 1u) << "the delete question";
                messages.asked.clear();
                break;
            case ListBefore::kAReSort: {
                AddEntry("3");
                // Customer names falling: Maple Media before Evergreen Hardware.
                QHeaderView* header = Grid()->horizontalHeader();
                const QPoint customer(header->sectionViewportPosition(kCustomerColumn) + 4, 4);
                for (int click = 0; click < 2; ++click) {
                    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, customer);
                    Settle();
                }
                break;
            }
        }
        ASSERT_EQ(Grid()->model()->rowCount(), 2);
        ASSERT_EQ(Grid()->model()->index(0, kCustomerColumn).data().toString(), "Maple Media");
    }
    void Save(SavedBy by) {
        switch (by) {
            case SavedBy::kAltO:
                AccessKey(Qt::Key_O);
                break;
            case SavedBy::kTheOkButton:
                QTest::mouseClick(Find<QPushButton>("cmdOK"), Qt::LeftButton);
                Settle();
                break;
            case SavedBy::kClosingTheWindow:
                messages.answers = {Answer::kYes};
                window().close();
                Settle();
                EXPECT_EQ(messages.texts(),
                          std::vector<std::string>{"Do you want to save changes?"});
                messages.asked.clear();
                break;
        }
        EXPECT_TRUE(messages.asked.empty()) << messages.texts().front();
    }
    // The company's entries in file order, read through a handle of their own once the
    // program has let the file go.
    std::vector<store::EntryRecord> EntriesInTheFile() {
        if (window().isVisible()) window().close();
        Settle();
        store::Databases fresh(store, folder);
        fresh.setCurrentCompany("ABC");
        if (fresh.Open(store::Db::kEntries) == 0) {
            ADD_FAILURE() << "the entries database did not open afresh";
            return {};
        }
        return testing::StoredEntries(fresh);
    }
};

TEST_P(EditAnOlderEntryTest, TabbingOutOfTheGridKeepsTheEntryAndTheEditLandsOnIt) {
    const auto [before, savedBy] = GetParam();
    PrepareTheList(before);
    const auto stored = StoredEntries();
    ASSERT_EQ(stored.size(), 2u);

    Grid()->setFocus();
    Settle();
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    ASSERT_EQ(Find<QLineEdit>("txtDescription")->text(), "Media plan review");
    ASSERT_TRUE(TabTo("txtCustomer"));
    EXPECT_EQ(Find<QLineEdit>("txtDescription")->text(), "Media plan review")
        << "still the entry chosen in the grid";
    EXPECT_EQ(Grid()->currentIndex().row(), 0);
    EXPECT_EQ(Find<QLineEdit>("txtCustomer")->selectedText(), "02MAPL01");
    Type("01ever00");
    Save(savedBy);

    const auto inTheFile = EntriesInTheFile();
    ASSERT_EQ(inTheFile.size(), 2u);
    EXPECT_EQ(inTheFile[0].Customer_Number, "01EVER00");
    EXPECT_EQ(inTheFile[0].Description, "Media plan review");
    EXPECT_EQ(inTheFile[0].Hours, Money(4));
    EXPECT_EQ(inTheFile[1], stored[1]) << "the other entry is as it was";
}

std::string ListAndSaveName(const ::testing::TestParamInfo<std::tuple<ListBefore, SavedBy>>& info) {
    static const char* const lists[] = {"AfterAnAdd", "AfterADelete", "AfterAReSort"};
    static const char* const saves[] = {"ByAltO", "ByTheOkButton", "ByClosingTheWindow"};
    return std::string(lists[static_cast<int>(std::get<0>(info.param))]) +
           saves[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(ListAndSave, EditAnOlderEntryTest,
                         ::testing::Combine(::testing::Values(ListBefore::kAnAdd,
                                                              ListBefore::kADelete,
                                                              ListBefore::kAReSort),
                                            ::testing::Values(SavedBy::kAltO, SavedBy::kTheOkButton,
                                                              SavedBy::kClosingTheWindow)),
                         ListAndSaveName);

// The number boxes read and show numbers as the user's locale writes them; what is stored is
// the same number either way.
class LocaleKeyboardTest : public KeyboardTest, public ::testing::WithParamInterface<QLocale> {
  protected:
    void SetUp() override {
        QLocale::setDefault(GetParam());
        KeyboardTest::SetUp();
    }
    void TearDown() override { QLocale::setDefault(previous_); }

  private:
    QLocale previous_;
};

TEST_P(LocaleKeyboardTest, ARateTypedWithTheLocalesDecimalSeparatorIsStoredAsShown) {
    const QString point = GetParam().decimalPoint();
    TypeCodesUpToTheMultiplier();
    Key(Qt::Key_Return);  // no multiplier
    ASSERT_EQ(FocusedName(), "txtHours");
    Type(QString("2" + point + "5").toUtf8().constData());
    Key(Qt::Key_Tab);
    EXPECT_EQ(Find<QLineEdit>("txtHours")->text(), "2" + point + "50");
    ASSERT_EQ(FocusedName(), "txtRate");
    Type(QString("1" + point + "5").toUtf8().constData());
    Key(Qt::Key_Return);
    EXPECT_EQ(Find<QLineEdit>("txtRate")->text(), "1" + point + "500");
    EXPECT_EQ(Find<QLineEdit>("txtAmount")->text(), "3" + point + "75");
    AccessKey(Qt::Key_O);
    EXPECT_TRUE(messages.asked.empty()) << messages.texts().front();
    const auto stored = StoredEntries();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].Hours, Money(2.5));
    EXPECT_EQ(stored[1].Rate, Money(1.5));
    EXPECT_EQ(stored[1].Amount, Money(3.75));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleKeyboardTest,
                         ::testing::Values(QLocale(QLocale::German, QLocale::Germany),
                                           QLocale(QLocale::English, QLocale::UnitedStates)),
                         [](const auto& param) { return param.param.name().toStdString(); });

class LookupFromTheWindowTest : public KeyboardFixture<ProgramWindows> {
  protected:
    void SetUp() override {
        secondary.Attach(program.databases(), program.flags().DialogOpen);
        KeyboardFixture::SetUp();
    }
    // Opens a lookup with `open` and, once its window is up, searches `code` and chooses it.
    void ChooseInLookup(const char* code, const std::function<void()>& open) {
        bool driven = false;
        std::function<void()> whenUp = [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* lookup = dynamic_cast<LookupWindow*>(w);
                if (lookup == nullptr || !lookup->isVisible()) continue;
                driven = true;
                EXPECT_TRUE(program.flags().DialogOpen);
                QTest::keyClicks(lookup->findChild<QLineEdit*>("txtLookup"), code);
                auto* grid = lookup->findChild<QTableView*>("msgLookup");
                grid->setFocus();
                QTest::keyClick(grid, Qt::Key_Return);
                if (lookup->isVisible()) lookup->reject();  // never leave the test hanging
                return;
            }
            QTimer::singleShot(10, whenUp);
        };
        QTimer::singleShot(0, whenUp);
        open();
        Settle();
        EXPECT_TRUE(driven) << code;
        EXPECT_FALSE(program.flags().DialogOpen);
    }
};

TEST_F(LookupFromTheWindowTest, EachCodeIsChosenByF2AndByItsButton) {
    struct Case {
        const char* box;
        const char* button;
        const char* code;
        const char* next;  // where the focus goes after a choice
    } cases[] = {
        {"txtCustomer", "cmdCustomer", "01EVER00", "txtProject"},
        {"txtProject", "cmdProject", "P1000", "txtActivity"},
        {"txtActivity", "cmdActivity", "100", "cboBOption"},  // may change the option
        {"txtMultiplierCode", "cmdMultiplier", "02", "txtHours"},
    };
    for (const bool byButton : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.box) + (byButton ? " by its button" : " by F2"));
            auto* box = Find<QLineEdit>(c.box);
            box->setFocus();
            Settle();
            ChooseInLookup(c.code, [&] {
                if (byButton) {
                    QTest::mouseClick(Find<QWidget>(c.button), Qt::LeftButton);
                } else {
                    QTest::keyClick(box, Qt::Key_F2);
                }
            });
            EXPECT_EQ(box->text(), c.code);
            EXPECT_EQ(FocusedName(), c.next);
        }
    }
    EXPECT_EQ(Find<QLineEdit>("txtMultiplierFactor")->text(), "1.5000");
    EXPECT_TRUE(messages.asked.empty()) << messages.texts().front();
}

}  // namespace
}  // namespace horavel::app
