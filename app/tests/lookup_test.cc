// The lookup's rules over real reference databases, with a view that records what it was told.

#include "app/rules/lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "app/tests/lookup_fixture.h"

namespace horavel::app {
namespace {

using testing::Numbered;
using testing::ReferenceCompany;

// Records the window's state; refuses names frmLookup does not have.
class FakeLookupView : public LookupView {
  public:
    std::string caption;
    // Sentinel starting values such as "(unset)" and -2 let a case tell a value that was never set
    // from one set to empty, 0 or -1.
    std::string searchText = "(unset)";
    int searchLength = 0;
    std::vector<std::string> choices;
    int choice = -2;
    LookupPage page;
    std::vector<int> widths;
    int selectedRow = -2;
    bool scrollVisible = false;
    int scrollMax = -1, largeChange = -1, scrollValue = -1;
    // Keyed by panel number. SetStatusPanel expects only panels 1 to 4.
    std::map<int, std::string> panels;
    std::string focused;
    bool closed = false;

    // The cases drive events by calling the Lookup directly, so the binding is ignored.
    void Bind(LookupEvents*) override {}
    void SetCaption(const std::string& c) override { caption = c; }
    void SetSearchText(const std::string& t) override { searchText = t; }
    void SetSearchLength(int l) override { searchLength = l; }
    void SetChoices(const std::vector<std::string>& c, int s) override {
        choices = c;
        choice = s;
    }
    void ShowPage(const LookupPage& p, const std::vector<int>& w) override {
        page = p;
        widths = w;
    }
    void SelectRow(int row) override { selectedRow = row; }
    void SetScrollBar(bool visible, int max, int large, int value) override {
        scrollVisible = visible;
        scrollMax = max;
        largeChange = large;
        scrollValue = value;
    }
    void SetStatusPanel(int panel, const std::string& text) override {
        EXPECT_TRUE(panel >= 1 && panel <= 4) << panel;
        panels[panel] = text;
    }
    void Focus(std::string_view control) override {
        // Holds frmLookup's control names. An unknown name fails the expectation but is still
        // stored as focused.
        static const std::set<std::string, std::less<>> kControls = {
            "txtLookup", "cboLookupBy", "msgLookup", "scrLookup",
            "cmdSelect", "cmdCancel",   "cmdHelp"};
        EXPECT_TRUE(kControls.contains(control)) << control;
        focused = control;
    }
    void Close() override { closed = true; }

    // A shown column, top to bottom.
    std::vector<std::string> Column(size_t c) const {
        std::vector<std::string> out;
        // Uses at(), so asking for a column a row does not have throws instead of reading past the
        // row.
        for (const auto& row : page.rows) out.push_back(row.at(c));
        return out;
    }
    // Indexes by selectedRow through at(), so calling it while no row is selected (-1) throws
    // rather than returning a cell.
    std::string Selected(size_t c) const { return page.rows.at(selectedRow).at(c); }
};

class LookupTest : public ::testing::Test {
  protected:
    // Writes the company's files through the real store and keeps its options, which LookupKindFor
    // needs to describe each kind.
    void Write(const store::fixtures::CompanyData& company) {
        store::fixtures::WriteCompany(real, home.path(), company);
        options = company.options;
    }
    store::Handle OpenDb(store::Db db) {
        const auto name = store::DatabaseName(db, "ABC");
        // Opens through the recording store so that OrderBy calls and reads are seen. The handle
        // is kept for TearDown to close.
        const store::Handle h = recording.Open(1, home.path() + "/" + *name, 0, 0, 0, 0, 3);
        EXPECT_NE(h, 0);
        handles.push_back(h);
        return h;
    }
    // Opens a lookup as the window does; a fresh view each time.
    Lookup& Open(const std::string& title, std::string startText = {},
                 std::string projectCustomer = {}) {
        const LookupKindSpec spec = LookupKindFor(title, options);
        // A title with no known kind gives a spec without a database, and the lookup then gets
        // handle 0.
        const store::Handle h = spec.database ? Handle(*spec.database) : 0;
        // A fresh view starts every field from its sentinel, so expectations see only this
        // opening's calls.
        view = std::make_unique<FakeLookupView>();
        // The context "007", "ABC" and 03/15/2024 is what status panels 2, 3 and 4 show.
        // remembered is shared by every opening, which carries each kind's last choice over.
        lookup = std::make_unique<Lookup>(
            recording, h, spec, LookupRequest{title, std::move(startText), false, projectCustomer},
            LookupContext{"007", "ABC", codec::DateTime::FromCivil(2024, 3, 15)}, remembered,
            *view);
        lookup->Open();
        return *lookup;
    }
    store::Handle Handle(store::Db db) {
        // Opens each database at most once until open is cleared, so successive lookups on one
        // kind share a handle.
        if (!open.contains(db)) open[db] = OpenDb(db);
        return open[db];
    }
    void TearDown() override {
        // Closes every handle opened, including those whose map entry was already dropped.
        for (store::Handle h : handles) recording.Close(h);
    }

    testing::TempFolder home{"lookup"};
    store::RecordStore& real = store::RecordStore::Instance();
    testing::RecordingStore recording{real};
    store::OptionSettings options;
    std::map<store::Db, store::Handle> open;
    std::vector<store::Handle> handles;
    RememberedLookupBy remembered;
    std::unique_ptr<FakeLookupView> view;
    std::unique_ptr<Lookup> lookup;
};

// A page holds at most 11 rows. The scroll bar appears above 10 records, and its Max is records -
// 11, never below 0: 12 records give Max 1 and 11 give 0.
TEST_F(LookupTest, CountPageAndScrollBarFollowTheRecordCount) {
    struct Case {
        int records;
        int page;
        bool scrollBar;
        int max;
        const char* found;
    };
    for (const Case c :
         {Case{0, 0, false, 0, "Found 0 records"}, Case{1, 1, false, 0, "Found 1 record"},
          Case{10, 10, false, 0, "Found 10 records"}, Case{11, 11, true, 0, "Found 11 records"},
          Case{12, 11, true, 1, "Found 12 records"}}) {
        SCOPED_TRACE(c.records);
        // Write rewrites the files, so handles from the previous case are closed and forgotten
        // first.
        for (store::Handle h : handles) recording.Close(h);
        handles.clear();
        open.clear();
        Write(ReferenceCompany(c.records));
        Lookup& l = Open("Customer");
        EXPECT_EQ(l.count(), c.records);
        EXPECT_EQ(l.pageSize(), c.page);
        EXPECT_EQ(view->page.rows.size(), static_cast<size_t>(c.page));
        EXPECT_EQ(view->scrollVisible, c.scrollBar);
        EXPECT_EQ(view->scrollMax, c.max);
        EXPECT_EQ(view->largeChange, 10);
        EXPECT_EQ(view->scrollValue, 0);
        EXPECT_EQ(view->panels[1], c.found);
        // Focus goes to the grid when there is a row to select and otherwise to the search box;
        // with no rows, the selection is -1.
        EXPECT_EQ(view->focused, c.records > 0 ? "msgLookup" : "txtLookup");
        EXPECT_EQ(view->selectedRow, c.records > 0 ? 0 : -1);
    }
}

TEST_F(LookupTest, OpeningShowsCaptionColumnsStatusAndTheNumberOrder) {
    Write(ReferenceCompany(3));
    // The title is trimmed before the caption is made.
    Open("  Customer  ");
    EXPECT_EQ(view->caption, "Customer Lookup");
    EXPECT_EQ(view->searchText, "");
    EXPECT_EQ(view->searchLength, 15);
    EXPECT_EQ(view->choices, (std::vector<std::string>{"Customer", "Name"}));
    EXPECT_EQ(view->choice, 0);
    EXPECT_EQ(view->page.captions,
              (std::vector<std::string>{"UniqueID Hidden", "Customer", "Name"}));
    EXPECT_EQ(view->Column(1), (std::vector<std::string>{"C00000", "C00001", "C00002"}));
    EXPECT_EQ(view->Column(2),
              (std::vector<std::string>{"Name 00003", "Name 00002", "Name 00001"}));
    // The hidden id column's width is 110 plus the length of the id text, so it follows the ids
    // the store assigned.
    const int idLength = static_cast<int>(view->page.rows[0][0].size());
    EXPECT_EQ(view->widths, (std::vector<int>{110 + idLength, 1710, 6360}));
    EXPECT_EQ(view->panels[2], "007");
    EXPECT_EQ(view->panels[3], "ABC");
    EXPECT_EQ(view->panels[4], "03/15/2024");
}

// The Project list "0 ,1" shows that each kind's lists are passed exactly as spelled, spacing
// included. Project also needs a project customer, hence C00001.
TEST_F(LookupTest, EachKindPassesItsFieldListsAsWritten) {
    Write(ReferenceCompany(3));
    struct Case {
        const char* title;
        std::vector<std::string> opened;  // on opening, then each choice applied in turn
        std::vector<int> lengths;
    };
    const Case cases[] = {
        {"Customer", {"0, 1", "0, 1", "2, 0, 1"}, {15, 15, 30}},
        {"Project", {"0, 1", "0 ,1", "1, 3, 0"}, {15, 15, 30}},
        {"Activity", {"0, 1", "0, 1", "2, 0, 1", "7, 0 , 1"}, {15, 15, 30, 11}},
        {"Billing Rate Multiplier", {"0, 1", "0, 1", "2, 0, 1", "3, 0, 1"}, {2, 2, 30, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        recording.orders.clear();
        // Opening issues one OrderBy for the starting choice, and each applied choice issues one
        // more. That is why every list begins with the first choice's order twice.
        Open(c.title, {}, "C00001");
        std::vector<int> lengths{view->searchLength};
        for (int choice = 0; choice < static_cast<int>(view->choices.size()); ++choice) {
            lookup->LookupByApplied(choice);
            lengths.push_back(view->searchLength);
            EXPECT_EQ(view->focused, "txtLookup");
        }
        EXPECT_EQ(recording.orders, c.opened);
        EXPECT_EQ(lengths, c.lengths);
    }
    // The activity grid names the billing status; the window reopens with the last choice.
    Open("Activity");
    // Activity's last applied choice in the loop was index 2, so it reopens there. Sorted by
    // status, the first row is activity 0 with status 1, shown as Billable.
    EXPECT_EQ(view->choice, 2);
    EXPECT_EQ(view->page.captions.back(), "Dflt Billing Status");
    EXPECT_EQ(view->Column(3).front(), "Billable");
}

TEST_F(LookupTest, ArrowsAndPagesMoveTheScrollBarOnlyAtThePageEdges) {
    // With 25 records and 11 rows, Max is 25 - 11 = 14. Moves inside the page change only the
    // selected row. Down or PageDown on the last row scrolls by one or by ten, clamped between 0
    // and Max.
    Write(ReferenceCompany(25));  // scroll bar max 14
    Lookup& l = Open("Customer");
    l.GridKeyPressed(GridKey::kUp, 0);
    EXPECT_EQ(l.top(), 0);
    EXPECT_EQ(view->selectedRow, 0);
    // Down from row 3 stays on the page: row 4, with the top unchanged.
    l.GridKeyPressed(GridKey::kDown, 3);
    EXPECT_EQ(std::make_pair(l.top(), view->selectedRow), std::make_pair(0, 4));
    // PageDown from inside the page first goes to the page's last row, row 10, without scrolling.
    l.GridKeyPressed(GridKey::kPageDown, 4);
    EXPECT_EQ(std::make_pair(l.top(), view->selectedRow), std::make_pair(0, 10));
    // Down on the last row scrolls by one instead: the top becomes 1, and row 10 now shows C00011.
    l.GridKeyPressed(GridKey::kDown, 10);
    EXPECT_EQ(std::make_pair(l.top(), view->selectedRow), std::make_pair(1, 10));
    EXPECT_EQ(view->scrollValue, 1);
    EXPECT_EQ(view->Selected(1), "C00011");
    // PageDown on the last row scrolls by ten, so the top becomes 11.
    l.GridKeyPressed(GridKey::kPageDown, 10);
    EXPECT_EQ(l.top(), 11);
    // A further ten would give 21, but it stops at Max 14, leaving C00024, the last record, on row
    // 10.
    l.GridKeyPressed(GridKey::kPageDown, 10);
    EXPECT_EQ(l.top(), 14);  // never beyond Max
    EXPECT_EQ(view->Selected(1), "C00024");
    l.GridKeyPressed(GridKey::kDown, 10);
    EXPECT_EQ(std::make_pair(l.top(), view->Selected(1)),
              std::make_pair(14, std::string("C00024")));
    EXPECT_EQ(view->page.rows.size(), 11u);  // the last page is full
    // PageUp mirrors PageDown: from row 5 it moves to row 0, then from row 0 it scrolls up ten,
    // from 14 to 4, then down to the floor of 0.
    l.GridKeyPressed(GridKey::kPageUp, 5);
    EXPECT_EQ(std::make_pair(l.top(), view->selectedRow), std::make_pair(14, 0));
    l.GridKeyPressed(GridKey::kPageUp, 0);
    EXPECT_EQ(l.top(), 4);
    l.GridKeyPressed(GridKey::kPageUp, 0);
    EXPECT_EQ(l.top(), 0);  // never below 0
    l.GridKeyPressed(GridKey::kUp, 0);
    EXPECT_EQ(view->Selected(1), "C00000");

    // The scroll bar dragged: the page follows, the selected row stays where it was.
    l.GridKeyPressed(GridKey::kDown, 0);
    // The top becomes 7 while the selection stays on row 1, which now shows C00008.
    l.ScrollChanged(7);
    EXPECT_EQ(view->Column(1).front(), "C00007");
    EXPECT_EQ(view->Selected(1), "C00008");
    l.SelectChosen();
    EXPECT_EQ(l.result().chosen, "C00008");
}

TEST_F(LookupTest, TypingLandsOnTheFirstRecordAtOrAfterTheText) {
    // 30 customers give Max 19, and their names run from Name 00030 down to Name 00001, so in name
    // order Name n sits at index n - 1. 12 activities and multipliers give Max 1, so any landing
    // past index 1 shows a top of 1.
    Write(ReferenceCompany(30, 12, 12));
    struct Case {
        const char* title;
        int choice;
        const char* typed;
        size_t column;
        const char* lands;
        int top;
    };
    const Case cases[] = {
        {"Customer", 0, "c00005", 1, "C00005", 5},         // a whole number, typed in lower case
        {"Customer", 0, "C000051", 1, "C00006", 6},        // between two numbers
        {"Customer", 0, "", 1, "C00000", 0},               // nothing typed: the top
        {"Customer", 1, "name 0001", 2, "Name 00010", 9},  // the beginning of a name
        {"Customer", 1, "NAME 00015", 2, "Name 00015", 14},
        {"Customer", 1, "a", 2, "Name 00001", 0},  // before every name: the first
        {"Customer", 0, "ZZZ", 1, "C00029", 19},   // past the last key: the last page
        {"Customer", 1, "zzz", 2, "Name 00030", 19},
        {"Activity", 2, "n", 3, "No Charge", 1},  // the first status "2"
        {"Activity", 2, "D", 3, "Do Not Bill", 1},
        {"Activity", 2, "B", 3, "Billable", 0},
        {"Activity", 1, "work 00004", 2, "Work 00004", 1},
        {"Billing Rate Multiplier", 2, "1.5", 3, "1.5", 1},  // factors 0.5, 1, 1.5, ...
        {"Billing Rate Multiplier", 2, "1.2", 3, "1.5", 1},
        {"Billing Rate Multiplier", 2, "abc", 3, "0.5", 0},  // no number: the top
        {"Billing Rate Multiplier", 0, "07", 1, "07", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + c.typed);
        Open(c.title);
        lookup->LookupByApplied(c.choice);
        // Lower-case text finds upper-case keys, so the search ignores case. The scroll bar value
        // is expected to follow the top.
        lookup->SearchTextChanged(c.typed);
        EXPECT_EQ(view->Selected(c.column), c.lands);
        EXPECT_EQ(lookup->top(), c.top);
        EXPECT_EQ(view->scrollValue, c.top);
    }
}

TEST_F(LookupTest, StepsOnFromARecordThatSortsBeforeTheText) {
    // The store stands on the first record when the text falls between the first two: only
    // comparing it with the text tells that the second is the one wanted.
    auto company = ReferenceCompany(0);
    company.customers = {{"B", "Beta", "01", "N", {}}, {"D", "Delta", "01", "N", {}}};
    Write(company);
    // Each pair gives the typed text and the key expected: before B, between B and D, and equal to
    // B. The name-order search repeats this against Beta and Delta, with "charlie" falling between
    // them.
    for (auto [typed, lands] : {std::pair{"A", "B"}, std::pair{"C", "D"}, std::pair{"B", "B"}}) {
        Open("Customer");
        lookup->SearchTextChanged(typed);
        EXPECT_EQ(view->Selected(1), lands) << typed;
        lookup->LookupByApplied(1);
        lookup->SearchTextChanged(typed == std::string("C") ? "charlie" : typed);
        EXPECT_EQ(view->Selected(1), lands) << typed;
    }
}

TEST_F(LookupTest, TheCallersStartTextIsSearchedOnceWithoutShowingIt) {
    // 40 customers give Max 29, so C00020 can sit on row 0 with a top of 20.
    Write(ReferenceCompany(40));
    Open("Customer", "c00020");
    EXPECT_EQ(view->searchText, "");
    EXPECT_EQ(view->Selected(1), "C00020");
    EXPECT_EQ(lookup->top(), 20);
    lookup->SelectChosen();
    EXPECT_FALSE(lookup->result().cancelled);
    EXPECT_EQ(lookup->result().chosen, "C00020");
}

TEST_F(LookupTest, AProjectLookupShowsOnlyTheProjectCustomersProjects) {
    // C10 sorts between C1 and C2, so matching C1 as a prefix would also take C10's project. (i *
    // 5) % 14 visits 0 to 13 once each, since 5 and 14 share no factor. Each number n is named Job
    // (20 - n), so P00013 is Job 00007 and P00000 is Job 00020.
    auto company = ReferenceCompany(0);
    company.customers = {{"C1", "One", "01", "N", {}},
                         {"C10", "Ten", "01", "N", {}},
                         {"C2", "Two", "01", "N", {}},
                         {"C3", "Three", "01", "N", {}}};
    company.projects.clear();
    for (int i = 0; i < 3; ++i) company.projects.push_back({"C1", Numbered("P", i), "One's", {}});
    for (int i = 0; i < 14; ++i)  // added out of order, named in reverse
        company.projects.push_back(
            {"C2", Numbered("P", (i * 5) % 14), Numbered("Job ", 20 - (i * 5) % 14), {}});
    company.projects.push_back({"C10", "P00000", "Ten's", {}});
    company.projects.push_back({"C3", "P00000", "Three's", {}});
    Write(company);

    Lookup& l = Open("Project", {}, "C2");
    // 14 projects give Max 3.
    EXPECT_EQ(l.count(), 14);
    EXPECT_EQ(view->panels[1], "Found 14 records");
    EXPECT_EQ(view->scrollMax, 3);
    EXPECT_EQ(view->Column(1).front(), "P00000");
    l.SearchTextChanged("P00013");  // the last of C2's: the last page of C2's, not C3's
    EXPECT_EQ(l.top(), 3);
    EXPECT_EQ(view->Selected(1), "P00013");
    EXPECT_EQ(view->Column(1).size(), 11u);
    l.SearchTextChanged("zzz");
    EXPECT_EQ(view->Selected(1), "P00013");
    // P00004 is index 4, beyond Max 3, so the top stays at 3 and the selection moves within the
    // page.
    l.SearchTextChanged("p00004");
    EXPECT_EQ(view->Selected(1), "P00004");
    EXPECT_EQ(l.top(), 3);
    // In name order Job 00007 comes first. "job 0001" lands on Job 00010, "a" lands on the first
    // name, and "zzz" lands on the last, Job 00020, whose number is P00000.
    l.LookupByApplied(1);
    EXPECT_EQ(view->Column(2).front(), "Job 00007");
    l.SearchTextChanged("job 0001");
    EXPECT_EQ(view->Selected(2), "Job 00010");
    l.SearchTextChanged("a");
    EXPECT_EQ(view->Selected(2), "Job 00007");
    l.SearchTextChanged("zzz");
    EXPECT_EQ(view->Selected(2), "Job 00020");
    l.SelectChosen();
    EXPECT_EQ(l.result().chosen, "P00000");

    Open("Project", {}, "C1");
    EXPECT_EQ(lookup->count(), 3);  // not C10's
    Open("Project", {}, "C10");
    EXPECT_EQ(lookup->count(), 1);
    // An unknown customer, an empty one and a bare prefix each find nothing. Searching and Select
    // then still end not cancelled, with an empty number.
    for (const char* none : {"C4", "", "C"}) {
        Open("Project", {}, none);
        EXPECT_EQ(view->panels[1], "Found 0 records") << none;
        EXPECT_TRUE(view->page.rows.empty());
        lookup->SearchTextChanged("P");
        lookup->SelectChosen();
        EXPECT_FALSE(lookup->result().cancelled);
        EXPECT_EQ(lookup->result().chosen, "");
    }
}

TEST_F(LookupTest, TheLastLookupByChoiceOfEachKindIsRemembered) {
    Write(ReferenceCompany(5));
    Open("Customer");
    lookup->LookupByApplied(1);
    EXPECT_EQ(view->Column(2).front(), "Name 00001");
    lookup->CancelChosen();
    Open("Activity");
    EXPECT_EQ(view->choice, 0);  // each kind its own
    lookup->LookupByApplied(1);
    // Previous steps back one choice and stays at 0 when already on the first.
    lookup->LookupByPrevious();
    EXPECT_EQ(lookup->choice(), 0);
    EXPECT_EQ(view->choice, 0);
    lookup->LookupByPrevious();  // already the first
    EXPECT_EQ(lookup->choice(), 0);

    recording.orders.clear();
    // Reopening Customer applies only its remembered name order, with a single OrderBy "2, 0, 1"
    // and the 30-character search box. With five customers, Name 00001 belongs to C00004.
    Open("Customer");
    EXPECT_EQ(view->choice, 1);
    EXPECT_EQ(view->searchLength, 30);
    EXPECT_EQ(recording.orders, std::vector<std::string>{"2, 0, 1"});
    EXPECT_EQ(view->Column(2).front(), "Name 00001");
    EXPECT_EQ(view->Column(1).front(), "C00004");
}

TEST_F(LookupTest, SelectHandsBackTheSelectedNumberAndCancelNothing) {
    Write(ReferenceCompany(4));
    Open("Customer");
    lookup->RowClicked(2);  // a click already notes the number
    EXPECT_EQ(lookup->result().chosen, "C00002");
    EXPECT_FALSE(view->closed);
    lookup->CancelChosen();
    EXPECT_TRUE(view->closed);
    EXPECT_TRUE(lookup->result().cancelled);
    EXPECT_EQ(lookup->result().chosen, "");

    Open("Billing Rate Multiplier");
    // Down from row 0 selects the second multiplier, whose code is 02.
    lookup->GridKeyPressed(GridKey::kDown, 0);
    lookup->SelectChosen();
    EXPECT_TRUE(view->closed);
    EXPECT_EQ(lookup->result().cancelled, false);
    EXPECT_EQ(lookup->result().chosen, "02");
}

TEST_F(LookupTest, OddTitlesAndTextsAreAnsweredCalmly) {
    Write(ReferenceCompany(12));
    Open("Vendor");  // no such kind: the empty lookup
    EXPECT_EQ(view->caption, "Vendor Lookup");
    EXPECT_TRUE(view->choices.empty());
    EXPECT_EQ(view->panels[1], "Found 0 records");
    // With no kind and no database, each event still runs and the chosen number stays empty.
    lookup->SearchTextChanged("x");
    lookup->GridKeyPressed(GridKey::kDown, 0);
    lookup->LookupByApplied(0);
    lookup->SelectChosen();
    EXPECT_EQ(lookup->result().chosen, "");

    Open("Customer");
    // The texts are non-ASCII bytes, one longer than any key, a quote and a lone space, each tried
    // in both orders. Whatever lands, a row stays selected and the top never passes Max, which is
    // 1 for 12 customers.
    for (const char* odd : {"C0000\xE6\x97\xA5\xE6\x9C\xAC", "\xE2\x82\xAC",
                            "C000001234567890123456789", "'; DROP TABLE", " "}) {
        SCOPED_TRACE(odd);
        for (int choice : {0, 1}) {
            lookup->LookupByApplied(choice);
            lookup->SearchTextChanged(odd);
            EXPECT_GE(view->selectedRow, 0);
            EXPECT_LE(lookup->top(), lookup->scrollMax());
        }
    }
}

TEST_F(LookupTest, AFullDatabaseIsReadOnePageAtATime) {
    // 65535 customers give Max 65535 - 11 = 65524, so starting at C65534 clamps the top there. In
    // name order "NAME 3" lands on Name 30000, the first name at or after it. Scrolling to Max
    // shows Name 65535 as the last row.
    Write(ReferenceCompany(65535));
    recording.reads = 0;
    Lookup& l = Open("Customer", "C65534");
    EXPECT_EQ(view->panels[1], "Found 65535 records");
    EXPECT_EQ(view->scrollMax, 65524);
    EXPECT_EQ(l.top(), 65524);
    EXPECT_EQ(view->Selected(1), "C65534");
    l.LookupByApplied(1);
    l.SearchTextChanged("NAME 3");
    EXPECT_EQ(view->Selected(2), "Name 30000");
    l.ScrollChanged(65524);
    EXPECT_EQ(view->Column(2).back(), "Name 65535");
    // Four pages of eleven rows and two searches: nowhere near the whole database.
    EXPECT_LT(recording.reads, 200);
}

}  // namespace
}  // namespace horavel::app
