/*
 * Drives the entry list's rules through fake view, message, clock and secondary-window doubles.
 * Each test checks what a user event leaves in the view's texts, grid columns, sort marks and
 * status panels, and in the list's edit state. Every test starts from the fixture's two companies,
 * ABC with three entries and XYZ with none, after a successful Start. Events are raised by calling
 * the list's handlers directly, in the order a user would make them, such as CompanyBoxPressed
 * before CompanyBoxChosen. Scripted answers go into messages.answers before the event that asks,
 * and loop cases reset state such as Changed by hand.
 */
#include "app/rules/entry_list.h"

#include "app/tests/program_fixture.h"

namespace horavel::app {
namespace {

using testing::ProgramTest;

class EntryListTest : public ProgramTest {
  protected:
    // Companies must be written before Start, which loads the first company into the list. A
    // failed Start stops the test here rather than running checks over an empty view.
    void SetUp() override {
        WriteTwoCompanies();
        ASSERT_TRUE(Start());
    }
};

// After Start the list shows the first company's entries in stored order, not sorted. The edit
// area holds a blank new entry, and no message box was raised.
TEST_F(EntryListTest, LoadShowsTheCompanyItsEntriesAndTheStatusBar) {
    EXPECT_EQ(view().companies, (std::vector<std::string>{"ABC", "XYZ"}));
    EXPECT_EQ(view().companyBox, "ABC");
    EXPECT_EQ(view().texts["lblCompanyName"], "Abbott Consulting");
    EXPECT_EQ(view().texts["txtUser"], "007");
    EXPECT_EQ(view().texts["lblUserName"], "Dana Whitcombe");
    EXPECT_EQ(view().texts["lblCustomer"], "Customer");
    EXPECT_EQ(view().Column(kDateColumn),
              (std::vector<std::string>{"03/12/2024", "03/04/2024", "03/08/2024"}));
    EXPECT_TRUE(view().highlight);
    // Panels are indexed from 1: panel 1 holds the count, 2 the user, 3 the company code and 4 the
    // clock's day.
    EXPECT_EQ(view().panels[1], "Found 3 records");
    EXPECT_EQ(view().panels[2], "007");
    EXPECT_EQ(view().panels[3], "ABC");
    EXPECT_EQ(view().panels[4], "03/15/2024");
    // The blank entry's zero hours are shown without a leading zero.
    EXPECT_EQ(view().texts["txtHours"], ".00");
    EXPECT_EQ(view().texts["txtMultiplierFactor"], "1.0000");
    EXPECT_TRUE(view().enabled["cboCompany"]);
    EXPECT_TRUE(messages.asked.empty());
}

// Row indices are zero-based while the status bar counts from one, so row 1 reads as Record 2 of
// 3.
TEST_F(EntryListTest, ChoosingARowShowsItsEntryAndPosition) {
    list().RowChosen(1);
    EXPECT_EQ(view().texts["txtCustomer"], "01ACME");
    EXPECT_EQ(view().texts["txtProject"], "P100");
    EXPECT_EQ(view().texts["txtHours"], "7.50");
    EXPECT_EQ(view().texts["txtRate"], "130.000");
    EXPECT_EQ(view().texts["cboBStatus"], "Billable");
    EXPECT_EQ(view().texts["cboBOption"], "Customer");
    EXPECT_EQ(view().texts["txtDescription"], "Retrofit planning");
    EXPECT_EQ(view().date, codec::DateTime::FromCivil(2024, 3, 4));
    EXPECT_EQ(view().selectedRow, 1);
    EXPECT_EQ(view().panels[1], "Record 2 of 3");
    EXPECT_FALSE(view().enabled["cboCompany"]) << "a stored entry keeps the company";
    // Showing a stored entry is not an edit, so Changed stays false.
    EXPECT_FALSE(list().state().Changed);
}

// Selection follows the entry, not the row index. The site visit is at row 2 in stored order and
// moves to row 1 when sorted by date ascending. It stays at row 1 when descending because its date
// is the middle one.
TEST_F(EntryListTest, SortingTogglesAndKeepsTheShownEntrySelected) {
    list().RowChosen(2);  // "Site visit", 03/08
    list().HeaderClicked(kDateColumn);
    EXPECT_EQ(view().Column(kDateColumn),
              (std::vector<std::string>{"03/04/2024", "03/08/2024", "03/12/2024"}));
    EXPECT_EQ(view().marks[kDateColumn], SortMark::kUp);
    EXPECT_EQ(view().selectedRow, 1);
    EXPECT_EQ(view().topRow, 0);

    list().HeaderClicked(kDateColumn);
    EXPECT_EQ(view().Column(kDateColumn),
              (std::vector<std::string>{"03/12/2024", "03/08/2024", "03/04/2024"}));
    EXPECT_EQ(view().marks[kDateColumn], SortMark::kDown);
    EXPECT_EQ(view().selectedRow, 1);

    // A new column starts ascending again. Hours sort by value: 42.00 comes after 7.50, although
    // as text it would come before it.
    list().HeaderClicked(kHoursColumn);
    EXPECT_EQ(view().Column(kHoursColumn), (std::vector<std::string>{"3.00", "7.50", "42.00"}));
    EXPECT_EQ(view().marks[kHoursColumn], SortMark::kUp);
    EXPECT_EQ(view().marks.count(kDateColumn), 0u) << "the old mark goes";
    EXPECT_EQ(view().selectedRow, 2);
    EXPECT_EQ(view().topRow, 1);
}

// recordsetsShown counts how often the view was given the recordset, so an unchanged count shows
// the click on an empty list rebound nothing.
TEST_F(EntryListTest, SortingAnEmptyListDoesNothing) {
    view().companyBox = "XYZ";
    list().CompanyBoxEnter();
    const int shown = view().recordsetsShown;
    list().HeaderClicked(kDateColumn);
    EXPECT_EQ(view().recordsetsShown, shown);
    EXPECT_TRUE(view().marks.empty());
}

// A click in the open drop-down is a press followed by a choice, and the change needs both.
TEST_F(EntryListTest, CompanyChangeReloadsForTheChosenCompany) {
    view().companyBox = "XYZ";
    list().CompanyBoxPressed();
    list().CompanyBoxChosen();
    EXPECT_EQ(program.databases().currentCompany(), "XYZ");
    EXPECT_EQ(view().texts["lblCompanyName"], "Xylo Services");
    EXPECT_EQ(view().panels[1], "Found 0 records");
    EXPECT_EQ(view().panels[3], "XYZ");
    // With no rows there is nothing to highlight.
    EXPECT_FALSE(view().highlight);
    EXPECT_EQ(list().shownCompany(), "XYZ");
}

// secondary stands in for the lookup windows. It is told the list's date on each load and counts
// switches to a different company, not reloads.
TEST_F(EntryListTest, TheLookupsHearTheListsDateAndEachCompanyShown) {
    EXPECT_EQ(secondary.listDate, clock.today);
    EXPECT_EQ(secondary.companiesShown, 1);
    const codec::DateTime listed = clock.today;
    // Moving the clock alone does not reach the lookups; only a Load passes the new date.
    clock.today = codec::DateTime::FromCivil(2024, 3, 16);
    EXPECT_EQ(secondary.listDate, listed) << "the date is the list's, not the clock's";
    list().Load();
    EXPECT_EQ(secondary.listDate, clock.today);
    EXPECT_EQ(secondary.companiesShown, 1) << "the same company again";
    view().companyBox = "XYZ";
    list().CompanyBoxPressed();
    list().CompanyBoxChosen();
    EXPECT_EQ(secondary.companiesShown, 2);
}

TEST_F(EntryListTest, ACompanyThatCannotOpenEmptiesTheListAndSaysSo) {
    // Removing XYZ's options database makes opening XYZ fail.
    memory.DeleteDatabase(folder + "/XYZOptions-Hrvl", 0, 0);
    // A stored ABC entry is shown first, so any of ABC's entry, user or count that survived the
    // failed switch would be visible.
    list().RowChosen(0);
    list().state().Changed = false;
    view().companyBox = "XYZ";
    list().CompanyBoxEnter();
    EXPECT_EQ(messages.texts().back(), "Application cannot create a recordset.");
    // The grid keeps a single blank row when there is nothing to list.
    EXPECT_EQ(view().Column(kDateColumn), (std::vector<std::string>{""}));
    EXPECT_FALSE(view().editAreaEnabled);
    EXPECT_EQ(view().texts["lblCompanyName"], "Xylo Services");
    for (const char* user : {"txtUser", "lblUserName"}) EXPECT_EQ(view().texts[user], "") << user;
    EXPECT_EQ(view().panels[1], "Found 0 records") << "nothing of ABC stays in the status bar";
    EXPECT_EQ(view().panels[2], "");
    EXPECT_EQ(view().panels[3], "XYZ");
    // Choosing that row raises no further box, so asked still holds only the recordset error.
    list().RowChosen(0);
    EXPECT_EQ(messages.asked.size(), 1u) << "the blank row shows nothing";

    // Switching back to a company that opens restores the edit area and the count.
    view().companyBox = "ABC";
    list().CompanyBoxEnter();
    EXPECT_TRUE(view().editAreaEnabled);
    EXPECT_EQ(view().panels[1], "Found 3 records");
}

// A choice made after typing does not switch the company. The store's current company stays ABC
// until CompanyBoxEnter.
TEST_F(EntryListTest, AfterTypingOnlyEnterChangesTheCompany) {
    view().companyBox = "XYZ";
    list().CompanyBoxTyped();
    list().CompanyBoxChosen();
    EXPECT_EQ(program.databases().currentCompany(), "ABC");
    list().CompanyBoxEnter();
    EXPECT_EQ(program.databases().currentCompany(), "XYZ");
}

TEST_F(EntryListTest, AnEditDisablesTheCompanyBoxAndBlocksTheChange) {
    // Any edit sets Changed, which disables the company box and makes Enter in it leave the
    // company as it was.
    list().Edited({"txtDescription", EditEvent::Kind::kChanged, "x"});
    EXPECT_TRUE(list().state().Changed);
    EXPECT_FALSE(view().enabled["cboCompany"]);
    view().companyBox = "XYZ";
    list().CompanyBoxEnter();
    EXPECT_EQ(program.databases().currentCompany(), "ABC");
}

TEST_F(EntryListTest, EnterMovesOnAndHoursLeadToTheDescription) {
    view().Focus("txtCustomer");
    // Enter only moves focus to the next box; it never commits or marks the entry changed.
    list().Edited({"txtCustomer", EditEvent::Kind::kEnter, ""});
    EXPECT_EQ(view().focused, "txtActivity") << "the project waits for a customer";
    list().Edited({"txtHours", EditEvent::Kind::kEnter, "1.00"});
    EXPECT_EQ(view().focused, "txtDescription");
    EXPECT_FALSE(list().state().Changed) << "Enter alone changes nothing";
}

// Each case edits the entry at row 0, then chooses row 2 with one scripted answer. No drops the
// edit and moves, Cancel stays on row 0 with the edit kept, and Yes saves and moves.
TEST_F(EntryListTest, SaveQuestionOnRowChange) {
    struct Case {
        Answer answer;
        int shownRow;  // row whose entry the edit area shows afterwards
        bool stillChanged;
        size_t boxes;  // question, plus the save's own message on Yes
    } cases[] = {
        {Answer::kNo, 2, false, 1},
        {Answer::kCancel, 0, true, 1},
        {Answer::kYes, 2, false, 1},
    };
    for (const auto& c : cases) {
        list().RowChosen(0);
        list().Edited({"txtDescription", EditEvent::Kind::kChanged, "edited"});
        // Earlier boxes are dropped so asked[0] is the save question.
        messages.asked.clear();
        messages.answers = {c.answer};
        list().RowChosen(2);
        ASSERT_FALSE(messages.asked.empty());
        EXPECT_EQ(messages.asked[0].text, "Do you want to save changes?");
        EXPECT_EQ(messages.asked[0].buttons, Buttons::kYesNoCancel);
        EXPECT_EQ(messages.asked[0].icon, Icon::kQuestion);
        EXPECT_EQ(messages.asked.size(), c.boxes);
        EXPECT_EQ(view().selectedRow, c.shownRow);
        // shownId is compared with the id the recordset holds at that row, so the check follows
        // the entry and not only the highlighted row.
        EXPECT_EQ(list().state().shownId, *list().recordset().IdOf(c.shownRow));
        EXPECT_EQ(list().state().Changed, c.stillChanged);
        // Clearing Changed keeps the next pass's RowChosen(0) from being asked about.
        list().state().Changed = false;
    }
}

// Over the blank new entry, Cancel keeps it new and changed and leaves no row selected, shown as
// -1.
TEST_F(EntryListTest, CancelKeepsANewEntryBeingTyped) {
    list().Edited({"txtDescription", EditEvent::Kind::kChanged, "new work"});
    messages.answers = {Answer::kCancel};
    list().RowChosen(1);
    EXPECT_TRUE(list().state().IsNew);
    EXPECT_TRUE(list().state().Changed);
    EXPECT_EQ(view().selectedRow, -1);
}

TEST_F(EntryListTest, RowsAreNotChosenWhileADialogIsOpen) {
    // While DialogOpen is set, row choices are ignored and the blank new entry stays shown.
    program.flags().DialogOpen = true;
    list().RowChosen(1);
    EXPECT_TRUE(list().state().IsNew);
}

TEST_F(EntryListTest, TheBlankRowOfAnEmptyListCannotBeChosen) {
    // The empty company's placeholder row is not an entry: choosing it keeps the new entry and the
    // count panel as they were.
    view().companyBox = "XYZ";
    list().CompanyBoxEnter();
    list().RowChosen(0);
    EXPECT_TRUE(list().state().IsNew);
    EXPECT_EQ(view().panels[1], "Found 0 records");
}

// Escape and close both return whether the window leaves. With Changed set, No discards and
// leaves, while Cancel and Yes keep the window here.
TEST_F(EntryListTest, EscapeAndCloseFollowTheSaveQuestion) {
    EXPECT_TRUE(list().EscapePressed());
    EXPECT_TRUE(messages.asked.empty()) << "no changes, no question";
    struct Case {
        Answer answer;
        bool closes;
    } cases[] = {{Answer::kNo, true}, {Answer::kCancel, false}, {Answer::kYes, false}};
    for (const auto& c : cases) {
        // Changed is set again before each call because the answered question of the previous call
        // may have cleared it.
        list().state().Changed = true;
        messages.answers = {c.answer};
        EXPECT_EQ(list().EscapePressed(), c.closes);
        list().state().Changed = true;
        messages.answers = {c.answer};
        EXPECT_EQ(list().CloseRequested(), c.closes);
    }
}

TEST_F(EntryListTest, TransactionFilterReloadsWithTheFilterUnlessCancelled) {
    // filterApplied makes the filter double report success, and filterToApply is what it hands
    // back. Limiting to one customer leaves 2 of the 3 entries.
    secondary.filterApplied = true;
    secondary.filterToApply = {"01ACME", "", ""};
    list().ButtonClicked("cmdTransFilter");
    EXPECT_EQ(view().panels[1], "Found 2 records");
    EXPECT_FALSE(program.flags().DialogOpen);
    // With the filter reported as not applied and the list's filter emptied, the hours summary
    // still opens. calls records each secondary window in the order opened.
    secondary.filterApplied = false;
    list().filter() = {};
    list().ButtonClicked("cmdHrsSumm");
    EXPECT_EQ(secondary.calls, (std::vector<std::string>{"filter", "hours summary"}));
}

TEST_F(EntryListTest, DeletingAnEntryAsksWithNoAsDefault) {
    // Delete asks with No as the default. No keeps all three rows; Yes removes the shown entry,
    // and the count panel follows.
    list().RowChosen(0);
    messages.answers = {Answer::kNo};
    list().ButtonClicked("cmdDel");
    EXPECT_EQ(messages.asked.back().text, "Delete this Entry?");
    EXPECT_EQ(messages.asked.back().defaultAnswer, Answer::kNo);
    EXPECT_EQ(list().recordset().listed, 3);
    messages.answers = {Answer::kYes};
    list().ButtonClicked("cmdDel");
    EXPECT_EQ(list().recordset().listed, 2);
    EXPECT_EQ(view().panels[1], "Found 2 records");
}

// editorsFail makes the editors throw. Each event must catch the failure, show exactly one
// critical box with the error text and leave the blank new entry shown.
TEST_F(EntryListTest, EveryEventEndsAFailureWithTheErrorAndKeepsTheWindow) {
    const std::string error = "Error 3012; write failed: No space left on device";
    struct Case {
        const char* event;
        std::function<void(EntryList&)> raise;
    } cases[] = {
        {"row chosen", [](EntryList& l) { l.RowChosen(1); }},
        {"edited",
         [](EntryList& l) {
             l.Edited({"txtHours", EditEvent::Kind::kLostFocus, "1"});
         }},
        {"OK", [](EntryList& l) { l.ButtonClicked("cmdOK"); }},
        {"Undo", [](EntryList& l) { l.ButtonClicked("cmdUndo"); }},
        {"Del", [](EntryList& l) { l.ButtonClicked("cmdDel"); }},
        {"company change",
         [this](EntryList& l) {
             view().companyBox = "XYZ";
             l.CompanyBoxEnter();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        messages.asked.clear();
        editorsFail = true;
        EXPECT_NO_THROW(c.raise(list()));
        // The flag is cleared right after the event so the checks and the next case run with
        // working editors.
        editorsFail = false;
        ASSERT_EQ(messages.texts(), std::vector<std::string>{error});
        EXPECT_EQ(messages.asked[0].icon, Icon::kCritical);
        EXPECT_TRUE(list().state().IsNew) << "nothing was shown in its place";
    }

    // Leaving with unsaved work whose save fails keeps the window and the work.
    for (bool escape : {true, false}) {
        // A Yes whose save fails makes both Escape and close return false. Changed is kept, and
        // the error box comes after the question.
        SCOPED_TRACE(escape ? "escape" : "close");
        list().state().Changed = true;
        messages.asked.clear();
        messages.answers = {Answer::kYes};
        editorsFail = true;
        bool leaves = true;
        EXPECT_NO_THROW(leaves = escape ? list().EscapePressed() : list().CloseRequested());
        editorsFail = false;
        EXPECT_FALSE(leaves);
        EXPECT_EQ(messages.texts().back(), error);
        EXPECT_TRUE(list().state().Changed);
    }
}

TEST_F(EntryListTest, AFailingWindowOfTheMenuOrButtonsIsReportedAndLetsRowsBeChosenAgain) {
    // secondary.failure makes every secondary window throw this store error. Each of the four
    // entry points reports it once as a critical box and clears DialogOpen, which was set while
    // the window ran, so rows can be chosen afterwards.
    secondary.failure = store::StoreError(3011, "damaged journal: bad checksum");
    // The unary plus turns each captureless lambda into a plain function pointer, so the braced
    // list has one element type.
    for (auto raise : {+[](EntryList& l) { l.MenuChosen("mnuConfigure"); },
                       +[](EntryList& l) { l.MenuChosen("mnuSync"); },
                       +[](EntryList& l) { l.ButtonClicked("cmdHrsSumm"); },
                       +[](EntryList& l) { l.ButtonClicked("cmdTransFilter"); }}) {
        messages.asked.clear();
        EXPECT_NO_THROW(raise(list()));
        ASSERT_EQ(messages.asked.size(), 1u);
        EXPECT_EQ(messages.asked[0].text, "Error 3011; damaged journal: bad checksum");
        EXPECT_EQ(messages.asked[0].icon, Icon::kCritical);
        EXPECT_FALSE(program.flags().DialogOpen);
    }
    EXPECT_EQ(secondary.dialogOpenDuring, std::vector<bool>(4, true));
    list().RowChosen(1);
    EXPECT_EQ(view().texts["txtDescription"], "Retrofit planning");
}

TEST_F(EntryListTest, AnEntryThatCannotBeShownLeavesTheEditAreaAsItWas) {
    // Row 2's record goes behind the list's back: its show finds no entry.
    const store::Handle entries = program.databases().handle(store::Db::kEntries);
    ASSERT_TRUE(memory.MoveToId(entries, *list().recordset().IdOf(2)));
    ASSERT_TRUE(memory.DeleteRecord(entries, 2));
    // Only ReadRecord throws, so the show fails while reading an entry that does exist.
    auto failingReads = [](std::string_view op, const std::string&) {
        if (op == "ReadRecord") throw store::StoreError(3010, "damaged database");
    };
    // First over the blank new entry, then over a stored one.
    for (int shownRow : {-1, 0}) {
        // shownRow -1 stands for the blank new entry, so no row is chosen first.
        SCOPED_TRACE(shownRow);
        if (shownRow >= 0) list().RowChosen(shownRow);
        const EditState before = list().state();
        ASSERT_EQ(before.IsNew, shownRow < 0);

        // Choosing the vanished row must leave IsNew, shownId and the selection exactly as before.
        list().RowChosen(2);
        EXPECT_EQ(list().state().IsNew, before.IsNew) << "a save would not add the entry";
        EXPECT_EQ(list().state().shownId, before.shownId);
        EXPECT_EQ(view().selectedRow, shownRow);

        memory.onCall = failingReads;
        list().RowChosen(1);
        // onCall is cleared straight after the event so later reads work.
        memory.onCall = nullptr;
        EXPECT_EQ(messages.texts().back(), "Error 3010; damaged database");
        EXPECT_EQ(list().state().IsNew, before.IsNew);
        EXPECT_EQ(list().state().shownId, before.shownId);
        EXPECT_EQ(view().selectedRow, shownRow);
    }
}

TEST_F(EntryListTest, ACompanyThatCannotOpenDropsThePreviousCompanysWords) {
    // A separate program with its own store, folder and shell is used, in which ABC renames its
    // customer, project and activity words and XYZ cannot open. The test checks that the failed
    // switch puts the default words back.
    auto abc = testing::SmallCompany("ABC", "Abbott Consulting");
    abc.options.fields[8] = "Client";
    abc.options.fields[9] = "Job";
    abc.options.fields[10] = "Task";
    auto xyz = testing::SmallCompany("XYZ", "Xylo Services");
    testing::TempFolder otherHome("horavel-words");
    store::testing::MemoryRecordStore other;
    store::fixtures::WriteCompanyList(other, otherHome.path(), {abc, xyz});
    store::fixtures::WriteCompany(other, otherHome.path(), abc);
    store::fixtures::WriteCompany(other, otherHome.path(), xyz);
    other.DeleteDatabase(otherHome.path() + "/XYZOptions-Hrvl", 0, 0);
    testing::FakeShell otherShell;
    // The messages, clock and secondary doubles are shared with the fixture's program.
    Program p(other, otherHome.path(), otherShell, messages, clock, secondary, EntryRulesEditors());
    ASSERT_TRUE(p.Startup());
    testing::FakeView& v = otherShell.window();
    ASSERT_EQ(v.texts["lblCustomer"], "Client");
    ASSERT_EQ(v.shown->captions[kProjectColumn], "Job");

    v.companyBox = "XYZ";
    p.entryList()->CompanyBoxEnter();
    EXPECT_EQ(v.texts["lblCustomer"], "Customer");
    EXPECT_EQ(v.texts["lblProject"], "Project");
    EXPECT_EQ(v.texts["lblActivity"], "Activity");
    EXPECT_EQ(v.shown->captions[kCustomerColumn], "Customer");
    EXPECT_EQ(v.shown->captions[kProjectColumn], "Project");
    EXPECT_EQ(v.shown->captions[kActivityColumn], "Activity");
    EXPECT_EQ(v.texts["txtUser"], "");
}

}  // namespace
}  // namespace horavel::app
