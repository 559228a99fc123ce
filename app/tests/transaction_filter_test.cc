// The transaction filter's rules over a company's real database files: loading the applied
// filter, checking each box with the put-back of codes that match nothing, the project box
// refused without a customer, the lookups, and OK, Cancel, Clear and Escape.

#include "app/rules/transaction_filter.h"

#include <gtest/gtest.h>

#include <set>

#include "app/tests/support/test_support.h"

namespace horavel::app::testing {
namespace {

// Records what the rules showed; refuses a control the real window does not have.
class FakeFilterView : public TransactionFilterView {
  public:
    // The last text each control was given; a control never set reads back empty through Text.
    std::map<std::string, std::string, std::less<>> texts;
    // Only what SetEnabled was told; tests read a missing entry through operator[], which makes it
    // false.
    std::map<std::string, bool, std::less<>> enabled;
    std::string focused;
    std::string selected;  // the box whose text was selected last
    bool closed = false;

    void SetText(std::string_view c, const std::string& t) override { texts[Known(c)] = t; }
    std::string Text(std::string_view c) const override {
        const auto it = texts.find(Known(c));
        return it == texts.end() ? std::string() : it->second;
    }
    void SetEnabled(std::string_view c, bool on) override { enabled[Known(c)] = on; }
    void Focus(std::string_view c) override { focused = Known(c); }
    // Moving on is recorded as "(next)" rather than as a control, since this view has no tab
    // order.
    void FocusNext() override { focused = "(next)"; }
    void SelectAll(std::string_view c) override { selected = Known(c); }
    void Close() override { closed = true; }

  private:
    // Any name outside this window's controls fails the test but is still used, so one wrong name
    // does not hide others.
    static std::string Known(std::string_view control) {
        static const std::set<std::string, std::less<>> kControls = {
            "lblCustomer", "lblProject",      "lblActivity",    "txtCustomer",
            "txtProject",  "txtActivity",     "cmdCustomer",    "cmdProject",
            "cmdActivity", "lblCustomerName", "lblProjectName", "lblActivityName",
            "cmdOK",       "cmdCancel",       "cmdClear",       "cmdHelp"};
        if (kControls.count(control) == 0) ADD_FAILURE() << "frmTransFilter has no " << control;
        return std::string(control);
    }
};

// Answers each lookup from a script and remembers what it was asked.
class FakeLookups : public LookupService {
  public:
    std::vector<LookupRequest> requests;
    LookupResult answer;
    // Every request is kept and the same scripted answer returned; the default answer is what a
    // test below treats as cancelled.
    LookupResult ShowLookup(const LookupRequest& request) override {
        requests.push_back(request);
        return answer;
    }
};

class TransactionFilterTest : public ::testing::Test {
  protected:
    TransactionFilterTest() {
        auto company = SmallCompany("ABC", "Abbott Consulting");
        // Options fields 8 to 10 hold the customer, project and activity terms, which the tests
        // expect as labels and lookup titles.
        company.options.fields[8] = "Client";
        company.options.fields[9] = "Job";
        company.options.fields[10] = "Task";
        store::fixtures::WriteCompanyList(store, home.path(), {company});
        store::fixtures::WriteCompany(store, home.path(), company);
        // The filter checks codes against the company's databases, so they are opened before any
        // test runs.
        databases.setCurrentCompany("ABC");
        if (!databases.OpenCompanyDatabases()) ADD_FAILURE() << "the company does not open";
    }
    // The user moves into the box and types over its text.
    void Type(FilterBox box, const char* control, const std::string& text) {
        // GotFocus comes first so the filter knows which box is being edited; the text is then put
        // straight into the map and raises no event.
        filter.GotFocus(box);
        view.texts[control] = text;
    }

    // home comes first so the folder outlives the databases kept open in it, and filter last since
    // it holds references to the members before it.
    TempFolder home{"filter"};
    store::RecordStore& store = store::RecordStore::Instance();
    store::Databases databases{store, home.path()};
    FakeFilterView view;
    FakeLookups lookups;
    ScriptedMessages messages;
    ListFilter applied;
    // applied is read by Load and written by Ok and Clear, so tests inspect it directly.
    TransactionFilter filter{view, databases, lookups, messages, applied};
};

TEST(CapitalLettersTest, OnlyLettersAToZBecomeCapitals) {
    EXPECT_EQ(CapitalLetters("abc"), "ABC");
    EXPECT_EQ(CapitalLetters("01acme-z9"), "01ACME-Z9");
    // Characters outside a to z, accented or not, pass through unchanged.
    EXPECT_EQ(CapitalLetters("é ß Abc"), "é ß ABC");
}

TEST_F(TransactionFilterTest, LoadShowsTheAppliedFilterWithNamesAndTheCompanysTerms) {
    applied = {"01ACME", "P100", ""};
    filter.Load();
    EXPECT_EQ(view.texts["lblCustomer"], "Client");
    EXPECT_EQ(view.texts["lblProject"], "Job");
    EXPECT_EQ(view.texts["lblActivity"], "Task");
    EXPECT_EQ(view.texts["txtCustomer"], "01ACME");
    EXPECT_EQ(view.texts["lblCustomerName"], "Acme Tooling");
    EXPECT_EQ(view.texts["txtProject"], "P100");
    EXPECT_EQ(view.texts["lblProjectName"], "Line retrofit");
    // An empty filter code shows "All" as its name.
    EXPECT_EQ(view.texts["lblActivityName"], "All");
    EXPECT_TRUE(view.enabled["txtProject"]);
    EXPECT_TRUE(view.enabled["cmdProject"]);
    filter.Activated();  // the first activation
    EXPECT_EQ(view.focused, "txtCustomer");
}

TEST_F(TransactionFilterTest, WithoutACustomerNoProjectCanBeEntered) {
    filter.Load();
    EXPECT_EQ(view.texts["lblCustomerName"], "All");
    EXPECT_FALSE(view.enabled["txtProject"]);
    EXPECT_FALSE(view.enabled["cmdProject"]);
    view.enabled["txtProject"] = true;  // however the box got the focus, it passes it on
    filter.GotFocus(FilterBox::kProject);
    // The filter hands focus on and disables the box again.
    EXPECT_EQ(view.focused, "(next)");
    EXPECT_FALSE(view.enabled["txtProject"]);
    // Without a customer a project lookup is not even offered.
    filter.LookupRequested(FilterBox::kProject, false);
    EXPECT_TRUE(lookups.requests.empty());
}

TEST_F(TransactionFilterTest, EmptyingTheCustomerEmptiesTheProject) {
    applied = {"01ACME", "P100", ""};
    filter.Load();
    Type(FilterBox::kCustomer, "txtCustomer", "");
    // Leaving the emptied customer box empties and disables the project too, so Ok applies
    // neither.
    filter.LostFocus(FilterBox::kCustomer);
    EXPECT_EQ(view.texts["txtProject"], "");
    EXPECT_EQ(view.texts["lblProjectName"], "All");
    EXPECT_EQ(view.texts["lblCustomerName"], "All");
    EXPECT_FALSE(view.enabled["txtProject"]);
    filter.Ok();
    EXPECT_EQ(applied.customer, "");
    EXPECT_EQ(applied.project, "");
}

TEST_F(TransactionFilterTest, ACodeThatMatchesNothingGoesBackAndKeepsTheFocus) {
    applied = {"01ACME", "P100", "CONS"};
    struct Case {
        FilterBox box;
        const char* control;
        const char* name;
        const char* before;
        const char* beforeName;
    } cases[] = {
        {FilterBox::kCustomer, "txtCustomer", "lblCustomerName", "01ACME", "Acme Tooling"},
        {FilterBox::kProject, "txtProject", "lblProjectName", "P100", "Line retrofit"},
        {FilterBox::kActivity, "txtActivity", "lblActivityName", "CONS", "Consulting"},
    };
    // One filter is reused; Load restores the boxes from applied before each case.
    for (const Case& c : cases) {
        filter.Load();
        // A code matching nothing, checked on Enter, is replaced by the code and name from before,
        // and the box keeps focus with its text selected.
        Type(c.box, c.control, "NOPE");
        filter.EnterPressed(c.box);
        EXPECT_EQ(view.texts[c.control], c.before);
        EXPECT_EQ(view.texts[c.name], c.beforeName);
        EXPECT_EQ(view.focused, c.control);
        EXPECT_EQ(view.selected, c.control);
        // A code of the company goes through and moves on.
        Type(c.box, c.control, c.box == FilterBox::kActivity ? "MILE" : c.before);
        filter.EnterPressed(c.box);
        EXPECT_EQ(view.focused, "(next)");
    }
    EXPECT_EQ(view.texts["lblActivityName"], "Mileage");
}

TEST_F(TransactionFilterTest, AnUnknownCustomerTypedIntoAnEmptyBoxLeavesNoProjectOpen) {
    filter.Load();
    // With no earlier code the unknown one goes back to empty, and the project stays closed.
    Type(FilterBox::kCustomer, "txtCustomer", "NOPE");
    filter.EnterPressed(FilterBox::kCustomer);
    EXPECT_EQ(view.texts["txtCustomer"], "");
    EXPECT_EQ(view.texts["lblCustomerName"], "All");
    EXPECT_FALSE(view.enabled["txtProject"]);
    EXPECT_EQ(view.focused, "txtCustomer");
}

TEST_F(TransactionFilterTest, AnotherCustomerDropsAProjectItDoesNotHave) {
    applied = {"01ACME", "P100", ""};
    filter.Load();
    Type(FilterBox::kCustomer, "txtCustomer", "01BOLT");
    // A project not belonging to the new customer is dropped, but the project box opens for the
    // new customer.
    filter.LostFocus(FilterBox::kCustomer);
    EXPECT_EQ(view.texts["lblCustomerName"], "Bolt & Sons");
    EXPECT_EQ(view.texts["txtProject"], "");
    EXPECT_EQ(view.texts["lblProjectName"], "All");
    EXPECT_TRUE(view.enabled["txtProject"]);
}

TEST_F(TransactionFilterTest, OkAppliesTheCheckedValuesAndListsAgain) {
    filter.Load();
    Type(FilterBox::kCustomer, "txtCustomer", "01BOLT");
    filter.LostFocus(FilterBox::kCustomer);
    Type(FilterBox::kProject, "txtProject", "P200");
    filter.LostFocus(FilterBox::kProject);
    // Typed but not yet checked when OK comes by its access key: checked then.
    Type(FilterBox::kActivity, "txtActivity", "NOPE");
    // The unchecked activity is refused: the window stays open, focus returns to it and nothing is
    // applied, not even the checked customer.
    filter.Ok();
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(view.focused, "txtActivity");
    EXPECT_EQ(applied.customer, "");
    view.texts["txtActivity"] = "CONS";
    // Once every box holds a valid code, Ok closes, applies all three at once and asks for a new
    // listing.
    filter.Ok();
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(applied.customer, "01BOLT");
    EXPECT_EQ(applied.project, "P200");
    EXPECT_EQ(applied.activity, "CONS");
    EXPECT_TRUE(filter.ListAgain());
}

TEST_F(TransactionFilterTest, CancelWithoutClearKeepsTheFilterAndDoesNotListAgain) {
    applied = {"01ACME", "", ""};
    filter.Load();
    Type(FilterBox::kCustomer, "txtCustomer", "01BOLT");
    filter.LostFocus(FilterBox::kCustomer);
    // Cancel throws away the typed customer and, with no Clear before it, asks for no new listing.
    filter.Cancel();
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(applied.customer, "01ACME");
    EXPECT_FALSE(filter.ListAgain());
}

TEST_F(TransactionFilterTest, ClearThenCancelLeavesTheFilterEmptyAndListsAgain) {
    applied = {"01ACME", "P100", "CONS"};
    filter.Load();
    // Clear writes the empty filter into applied immediately, so a later Cancel cannot bring the
    // old filter back and the list must be redrawn.
    filter.Clear();
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(applied.customer, "");  // at once, before any OK
    EXPECT_EQ(applied.project, "");
    EXPECT_EQ(applied.activity, "");
    for (const char* box : {"txtCustomer", "txtProject", "txtActivity"}) {
        EXPECT_EQ(view.texts[box], "") << box;
    }
    for (const char* name : {"lblCustomerName", "lblProjectName", "lblActivityName"}) {
        EXPECT_EQ(view.texts[name], "All") << name;
    }
    EXPECT_EQ(view.focused, "txtCustomer");
    filter.Cancel();
    EXPECT_TRUE(filter.ListAgain());
    EXPECT_EQ(applied.customer, "");
}

TEST_F(TransactionFilterTest, EscapeKeepsTheFilterButListsAgain) {
    applied = {"01ACME", "", ""};
    filter.Load();
    Type(FilterBox::kCustomer, "txtCustomer", "01BOLT");
    filter.LostFocus(FilterBox::kCustomer);
    // Escape closes like Cancel and keeps applied, yet is not counted as cancelled and still asks
    // for a new listing.
    filter.Escape();
    EXPECT_TRUE(view.closed);
    EXPECT_FALSE(filter.cancelled());
    EXPECT_EQ(applied.customer, "01ACME");
    EXPECT_TRUE(filter.ListAgain());
}

TEST_F(TransactionFilterTest, AProjectLookupOffersTheEditingCustomersProjects) {
    applied = {"01ACME", "", ""};
    filter.Load();
    Type(FilterBox::kCustomer, "txtCustomer", "01BOLT");
    filter.LostFocus(FilterBox::kCustomer);
    // The scripted lookup answers P200.
    lookups.answer = {false, "P200"};
    filter.LookupRequested(FilterBox::kProject, false);
    ASSERT_EQ(lookups.requests.size(), 1u);
    const LookupRequest& asked = lookups.requests[0];
    // The title is the company's project term, and the projects offered are those of the customer
    // in the box, not the applied one.
    EXPECT_EQ(asked.title, "Job");
    EXPECT_TRUE(asked.calledFromFilter);
    EXPECT_EQ(asked.projectCustomer, "01BOLT");
    EXPECT_EQ(asked.startText, "");
    EXPECT_EQ(view.texts["txtProject"], "P200");
    EXPECT_EQ(view.texts["lblProjectName"], "Warehouse audit");
    // A chosen project fills its box and name, and focus goes on to the activity box.
    EXPECT_EQ(view.focused, "txtActivity");
}

TEST_F(TransactionFilterTest, ABoxTypedIntoIsCheckedBeforeALookupOpens) {
    // The lookup buttons take no focus: the customer box typed into is still "focused" when a
    // project lookup is asked for, and is checked first, as OK would check it.
    struct Case {
        const char* name;
        const char* customerTyped;
        bool lookupOpens;
        const char* projectsOf;  // the customer whose projects the lookup offers
        ListFilter applied;      // after OK
    } cases[] = {
        {"another customer", "01bolt", true, "01BOLT", {"01BOLT", "P200", ""}},
        {"customer emptied", "", false, "", {"", "", ""}},
        {"customer not found", "01NOPE", false, "", {"01ACME", "P100", ""}},
    };
    // Each case builds its own view, lookups, filter and applied filter over the shared databases,
    // so every case starts alike.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFilterView v;
        FakeLookups l;
        ListFilter a{"01ACME", "P100", ""};
        TransactionFilter f{v, databases, l, messages, a};
        f.Load();
        f.GotFocus(FilterBox::kCustomer);
        // The test raises the typed text to capitals, so "01bolt" is checked as "01BOLT".
        v.texts["txtCustomer"] = CapitalLetters(c.customerTyped);
        l.answer = {false, "P200"};
        // The pending customer is checked before the lookup: a valid one opens it for that
        // customer, an empty one closes the project so no lookup opens, and an unknown one is put
        // back and keeps focus.
        f.LookupRequested(FilterBox::kProject, false);
        ASSERT_EQ(l.requests.size(), c.lookupOpens ? 1u : 0u);
        if (c.lookupOpens) {
            EXPECT_EQ(l.requests[0].projectCustomer, c.projectsOf);
        }
        if (std::string_view(c.name) == "customer not found") {
            EXPECT_EQ(v.texts["txtCustomer"], "01ACME");
            EXPECT_EQ(v.focused, "txtCustomer");
            EXPECT_EQ(v.selected, "txtCustomer");
        }
        // Ok then applies whatever the customer check left, with the put-back case keeping the
        // original filter.
        f.Ok();
        EXPECT_TRUE(v.closed);
        EXPECT_EQ(a.customer, c.applied.customer);
        EXPECT_EQ(a.project, c.applied.project);
        EXPECT_EQ(a.activity, c.applied.activity);
    }
}

TEST_F(TransactionFilterTest, F2StartsFromTheTypedTextAndACancelledLookupReturnsToItsBox) {
    applied = {"", "", "CONS"};
    filter.Load();
    filter.Activated();
    Type(FilterBox::kActivity, "txtActivity", "MI");
    lookups.answer = {};  // cancelled
    // With the second argument true, as for F2, the lookup starts from the typed text.
    filter.LookupRequested(FilterBox::kActivity, true);
    ASSERT_EQ(lookups.requests.size(), 1u);
    EXPECT_EQ(lookups.requests[0].title, "Task");
    EXPECT_EQ(lookups.requests[0].startText, "MI");
    // A cancelled lookup puts the applied code back and selects it.
    EXPECT_EQ(view.texts["txtActivity"], "CONS");
    EXPECT_EQ(view.selected, "txtActivity");
    view.focused.clear();
    // The activation that follows the lookup returns focus to its box.
    filter.Activated();  // the window comes back when the lookup closes
    EXPECT_EQ(view.focused, "txtActivity");
    filter.Activated();  // once only
    EXPECT_EQ(view.focused, "txtActivity");
}

TEST_F(TransactionFilterTest, FilterCodesMissingFromTheirDatabasesAreMarkedAndKept) {
    applied = {"GONE", "P999", "NOPE"};
    filter.Load();
    // Codes of the applied filter missing from their databases are shown as invalid, yet Ok
    // applies them unchanged.
    for (const char* name : {"lblCustomerName", "lblProjectName", "lblActivityName"}) {
        EXPECT_EQ(view.texts[name], "*** invalid ***") << name;
    }
    filter.Ok();
    EXPECT_EQ(applied.customer, "GONE");
    EXPECT_EQ(applied.activity, "NOPE");
}

TEST_F(TransactionFilterTest, AStoreFailureDuringACheckIsReportedAndTheWindowStays) {
    filter.Load();
    // The customers' handle goes away under the window: the store refuses the search.
    store.Close(databases.handle(store::Db::kCustomers));
    Type(FilterBox::kCustomer, "txtCustomer", "01BOLT");
    // The failed search is reported as an error with the critical icon, and the window stays open.
    filter.EnterPressed(FilterBox::kCustomer);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].text.rfind("Error ", 0), 0u) << messages.asked[0].text;
    EXPECT_EQ(messages.asked[0].icon, Icon::kCritical);
    EXPECT_FALSE(view.closed);
    // Cancel after the failure asks for no new listing.
    filter.Cancel();
    EXPECT_FALSE(filter.ListAgain());
}

}  // namespace
}  // namespace horavel::app::testing
