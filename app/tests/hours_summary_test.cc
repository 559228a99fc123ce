// The hours summary's rules over a company's real database files: the per-day figures, what is
// counted, the filter, the scratch database rebuilt at every opening, sorting and the kept row.

#include "app/rules/hours_summary.h"

#include <gtest/gtest.h>

#include <set>

#include "app/tests/support/test_support.h"

namespace horavel::app::testing {
namespace {

using codec::DateTime;
using store::Db;

// Records what the rules showed; refuses a control the real window does not have.
class FakeSummaryView : public HoursSummaryView {
  public:
    // Points at the recordset the summary passed to ShowRecordset, so it is null until the first
    // Build, and Column must not be called before then.
    const SummaryRecordset* shown = nullptr;
    std::vector<DayFigures> chart;
    // Holds only columns that carry a mark, because kNone erases the entry. An empty map therefore
    // means no header shows a mark.
    std::map<int, SortMark> marks;
    int selectedRow = -1;
    // The transparent std::less<> lets SetText look up with a string_view. Totals reads through
    // operator[], so a total that was never set comes back as an empty string and fails its
    // comparison.
    std::map<std::string, std::string, std::less<>> texts;
    std::string focused;

    void ShowRecordset(const SummaryRecordset& r) override {
        // Keeps the address, not a copy, so Column reads whatever the summary's recordset holds at
        // the moment it is called.
        shown = &r;
        marks.clear();  // the grid is bound afresh, with no mark
    }
    void ShowChart(const std::vector<DayFigures>& days) override { chart = days; }
    void SetSortMark(int column, SortMark mark) override {
        if (mark == SortMark::kNone) {
            marks.erase(column);
        } else {
            marks[column] = mark;
        }
    }
    void SelectRow(int row) override { selectedRow = row; }
    void SetText(std::string_view control, const std::string& text) override {
        texts[Known(control)] = text;
    }
    void Focus(std::string_view control) override { focused = Known(control); }

    // Gathers one column's cells in the order the grid shows the rows, which is how the sort cases
    // see an ordering.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> values;
        for (const SummaryRow& row : shown->rows) values.push_back(row.cells[column]);
        return values;
    }

  private:
    // An unknown name records a non-fatal failure yet is still returned, so the caller stores it
    // and the test goes on to report any further mismatch.
    static std::string Known(std::string_view control) {
        static const std::set<std::string, std::less<>> kControls = {
            "txtBillable", "txtNoCharge", "txtDoNotBill", "txtTotHours",
            "txtAmount",   "cmdOK",       "cmdHelp"};
        if (kControls.count(control) == 0) ADD_FAILURE() << "frmHrsSumm has no " << control;
        return std::string(control);
    }
};

// Every fixture date falls in 2024. This form takes no time of day, which the date-order case
// contrasts with an entry at 16:30.
DateTime Day(int month, int day) {
    return DateTime::FromCivil(2024, month, day);
}

// A time entry of the given status: hours and amount in hundredths.
store::EntryRecord Timed(std::string status, DateTime date, int64_t hundredths,
                         int64_t amountHundredths = 0, std::string customer = "01ACME",
                         std::string activity = "CONS") {
    // Starts from the shared Entry builder and overwrites only status, hours and amount, so
    // customer and activity default to 01ACME and CONS.
    store::EntryRecord e = Entry(std::move(customer), "", std::move(activity), date, 0, 0, "");
    e.Billing_Status = std::move(status);
    // Hundredths become store ticks by a factor of 100: 350 hundredths is 35000 ticks and shows as
    // "3.50". Amounts use the same scale, so 43750 shows as "437.50".
    e.Hours = {hundredths * 100};
    e.Amount = {amountHundredths * 100};
    return e;
}

// Members are built in declaration order. home must exist before databases takes its path, and
// view, databases and messages must exist before summary, which is given all three.
class HoursSummaryTest : public ::testing::Test {
  protected:
    // Gives the company exactly these entries, writes both the company list and the company's own
    // files, then opens its databases.
    void Write(std::vector<store::EntryRecord> entries) {
        auto company = SmallCompany("ABC", "Abbott Consulting");
        company.entries = std::move(entries);
        store::fixtures::WriteCompanyList(store, home.path(), {company});
        store::fixtures::WriteCompany(store, home.path(), company);
        Open();
    }
    // A failed ASSERT here ends only this helper, and the caller carries on. The failure is still
    // recorded against the test.
    void Open() {
        databases.setCurrentCompany("ABC");
        ASSERT_TRUE(databases.OpenCompanyDatabases());
    }
    // Closes every database before writing, then reopens. The held-scratch-file case relies on
    // these entries adding to the earlier ones: its first day goes from 1.00 to 1.50.
    void AddEntries(const std::vector<store::EntryRecord>& entries) {
        databases.CloseAll();
        store::fixtures::WriteEntries(store, home.path(), "ABC", entries);
        Open();
    }
    // Reads the five total boxes in the same order as a row's figures: billable, no charge, do not
    // bill, total hours, amount.
    std::vector<std::string> Totals() {
        return {view.texts["txtBillable"], view.texts["txtNoCharge"], view.texts["txtDoNotBill"],
                view.texts["txtTotHours"], view.texts["txtAmount"]};
    }

    TempFolder home{"summary"};
    store::RecordStore& store = store::RecordStore::Instance();
    store::Databases databases{store, home.path()};
    FakeSummaryView view;
    ScriptedMessages messages;
    HoursSummary summary{view, databases, messages};
};

// Three entries fall on one day. Status 1 gives 3.50 + 2.00 = 5.50 billable and status 2 gives
// 1.00 no charge, for 6.50 in total. Only the status 1 entries carry amounts: 437.50 + 250.00 =
// 687.50. After the build, the date column alone is marked ascending.
TEST_F(HoursSummaryTest, EntriesOfOneDayMakeOneRowSplitByBillingStatus) {
    Write({Timed("1", Day(3, 12), 350, 43750), Timed("2", Day(3, 12), 100),
           Timed("1", Day(3, 12), 200, 25000)});
    ASSERT_TRUE(summary.Build({}));
    ASSERT_EQ(view.shown->rows.size(), 1u);
    const SummaryCells& row = view.shown->rows[0].cells;
    EXPECT_EQ(row[kSummaryDateHidden], "20240312");
    EXPECT_EQ(row[kSummaryDate], "03/12/2024");
    EXPECT_EQ(row[kSummaryBillable], "5.50");
    EXPECT_EQ(row[kSummaryNoCharge], "1.00");
    EXPECT_EQ(row[kSummaryDoNotBill], "0.00");
    EXPECT_EQ(row[kSummaryTotalHours], "6.50");
    EXPECT_EQ(row[kSummaryAmount], "687.50");
    EXPECT_EQ(Totals(), (std::vector<std::string>{"5.50", "1.00", "0.00", "6.50", "687.50"}));
    EXPECT_EQ(view.marks, (std::map<int, SortMark>{{kSummaryDate, SortMark::kUp}}));
}

TEST_F(HoursSummaryTest, ExpensesAreLeftOutAndAVanishedActivityCountsAsTime) {
    // GONE is the activity the case name calls vanished. Its 0.25 hours under status 3 must still
    // land in do not bill.
    store::EntryRecord gone = Timed("3", Day(3, 5), 25, 0, "01ACME", "GONE");
    // Only the MILE entries are expenses. 03/06 holds nothing else, so it gets no row at all.
    Write({Timed("1", Day(3, 4), 100, 12500), Timed("1", Day(3, 4), 4200, 24360, "01ACME", "MILE"),
           Timed("1", Day(3, 6), 900, 5220, "01BOLT", "MILE"), gone});
    ASSERT_TRUE(summary.Build({}));
    EXPECT_EQ(view.Column(kSummaryDate), (std::vector<std::string>{"03/04/2024", "03/05/2024"}));
    EXPECT_EQ(view.Column(kSummaryDoNotBill), (std::vector<std::string>{"0.00", "0.25"}));
    // Neither the expense's units nor its amount reach a row or a total.
    EXPECT_EQ(Totals(), (std::vector<std::string>{"1.00", "0.00", "0.25", "1.25", "125.00"}));
}

// The two 03/14 entries, one with a time of day, merge into one row of 1.00 + 3.00 = 4.00 hours,
// which is 40000 ticks on the third chart day. The days come out sorted although the entries were
// written out of order.
TEST_F(HoursSummaryTest, DaysComeInDateOrderWhateverTheEntriesOrderOrTimeOfDay) {
    Write({Timed("1", Day(3, 14), 100), Timed("1", Day(2, 28), 200),
           Timed("1", DateTime::FromCivil(2024, 3, 14, 16, 30), 300), Timed("1", Day(3, 1), 50)});
    ASSERT_TRUE(summary.Build({}));
    EXPECT_EQ(view.Column(kSummaryDate),
              (std::vector<std::string>{"02/28/2024", "03/01/2024", "03/14/2024"}));
    EXPECT_EQ(view.Column(kSummaryBillable), (std::vector<std::string>{"2.00", "0.50", "4.00"}));
    EXPECT_EQ(view.chart.size(), 3u);
    EXPECT_EQ(view.chart[2].billable.ticks, 40000);
}

// Each case rebuilds from the same three entries. Unfiltered, 03/04 sums ACME's 1.00 and BOLT's
// 3.00. 01BOLT keeps 3.00 and 2.00, and adding P200 keeps only the project entry. MILE in the
// third field matches nothing, since every entry here is CONS.
TEST_F(HoursSummaryTest, TheListsFilterRestrictsRowsAndTotals) {
    store::EntryRecord onProject = Timed("1", Day(3, 4), 300, 0, "01BOLT");
    onProject.Project_Number = "P200";
    Write({Timed("1", Day(3, 4), 100, 0, "01ACME"), Timed("2", Day(3, 5), 200, 0, "01BOLT"),
           onProject});
    struct Case {
        ListFilter filter;
        std::vector<std::string> totalHours;
    } cases[] = {
        {{}, {"4.00", "2.00"}},
        {{"01ACME", "", ""}, {"1.00"}},
        {{"01BOLT", "", ""}, {"3.00", "2.00"}},
        {{"01BOLT", "P200", ""}, {"3.00"}},
        {{"", "", "MILE"}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(summary.Build(c.filter));
        // The customer is streamed so that a failing case can be told apart in the output.
        EXPECT_EQ(view.Column(kSummaryTotalHours), c.totalHours) << c.filter.customer;
    }
}

// With no rows, Build still writes every total as 0.00 and sets no sort mark.
TEST_F(HoursSummaryTest, NoEntriesShowNoRowsZeroTotalsAndNoSortMark) {
    Write({});
    ASSERT_TRUE(summary.Build({}));
    EXPECT_TRUE(view.shown->rows.empty());
    EXPECT_TRUE(view.chart.empty());
    EXPECT_EQ(Totals(), (std::vector<std::string>(5, "0.00")));
    EXPECT_TRUE(view.marks.empty());
    summary.HeaderClicked(kSummaryAmount);  // nothing to sort
    EXPECT_TRUE(view.marks.empty());
}

// Status is compared as a whole string, so only "1", "2" and "3" pick a column. "4", "10" and the
// empty status add no hours anywhere, while the amount is passed through unchanged.
TEST(EntryFiguresTest, BillingStatusDecidesTheColumnAndAnUnknownOneAddsItsAmountAlone) {
    struct Case {
        const char* status;
        int64_t billable, noCharge, doNotBill;
    } cases[] = {{"1", 20000, 0, 0}, {"2", 0, 20000, 0}, {"3", 0, 0, 20000},
                 {"4", 0, 0, 0},     {"", 0, 0, 0},      {"10", 0, 0, 0}};
    for (const Case& c : cases) {
        const DayFigures f = EntryFigures(c.status, {20000}, {157500});
        EXPECT_EQ(f.billable.ticks, c.billable) << c.status;
        EXPECT_EQ(f.noCharge.ticks, c.noCharge) << c.status;
        EXPECT_EQ(f.doNotBill.ticks, c.doNotBill) << c.status;
        EXPECT_EQ(f.amount.ticks, 157500) << c.status;
    }
}

// Formatting keeps a digit before the point and writes no thousands separator: 25 gives "0.25",
// -50 gives "-0.50" and 123456789 gives "1234567.89".
TEST_F(HoursSummaryTest, FiguresBelowOneAndNegativeOnesKeepTheirLeadingZero) {
    Write({Timed("1", Day(3, 4), 25, -50), Timed("1", Day(3, 5), 123456, 123456789)});
    ASSERT_TRUE(summary.Build({}));
    EXPECT_EQ(view.Column(kSummaryBillable), (std::vector<std::string>{"0.25", "1234.56"}));
    EXPECT_EQ(view.Column(kSummaryAmount), (std::vector<std::string>{"-0.50", "1234567.89"}));
}

TEST_F(HoursSummaryTest, HeaderClicksToggleTheDirectionAndMoveTheMark) {
    // The amounts 9.00, 1.00 and 100.00 are chosen so that a text comparison ("1.00" < "100.00" <
    // "9.00") would differ from the numeric one.
    Write({Timed("1", Day(3, 4), 100, 900), Timed("1", Day(3, 5), 200, 100),
           Timed("1", Day(3, 6), 300, 10000)});
    ASSERT_TRUE(summary.Build({}));
    const std::vector<std::string> ascending = {"03/04/2024", "03/05/2024", "03/06/2024"};
    EXPECT_EQ(view.Column(kSummaryDate), ascending);

    // Clicking the column already sorted ascending reverses it and turns its mark down. A further
    // click restores the ascending order.
    summary.HeaderClicked(kSummaryDate);
    EXPECT_EQ(view.Column(kSummaryDate),
              (std::vector<std::string>{"03/06/2024", "03/05/2024", "03/04/2024"}));
    EXPECT_EQ(view.marks, (std::map<int, SortMark>{{kSummaryDate, SortMark::kDown}}));
    summary.HeaderClicked(kSummaryDate);
    EXPECT_EQ(view.Column(kSummaryDate), ascending);
    EXPECT_EQ(view.marks, (std::map<int, SortMark>{{kSummaryDate, SortMark::kUp}}));

    // Amounts compare as numbers: 1.00 < 9.00 < 100.00.
    summary.HeaderClicked(kSummaryAmount);
    EXPECT_EQ(view.Column(kSummaryAmount), (std::vector<std::string>{"1.00", "9.00", "100.00"}));
    // Clicking a different column sorts it ascending and leaves it as the only marked column.
    EXPECT_EQ(view.marks, (std::map<int, SortMark>{{kSummaryAmount, SortMark::kUp}}));
    // The chart follows the grid's rows.
    ASSERT_EQ(view.chart.size(), 3u);
    // The chart is reordered along with the grid: 03/05, with amount 1.00, comes first and 03/06,
    // with 100.00, comes last.
    EXPECT_EQ(view.chart[0].date, Day(3, 5));
    EXPECT_EQ(view.chart[2].date, Day(3, 6));
}

TEST_F(HoursSummaryTest, AChosenRowStaysChosenAcrossASort) {
    Write({Timed("1", Day(3, 4), 100, 900), Timed("1", Day(3, 5), 200, 100),
           Timed("1", Day(3, 6), 300, 10000)});
    ASSERT_TRUE(summary.Build({}));
    EXPECT_EQ(view.selectedRow, 0);
    summary.HeaderClicked(kSummaryAmount);  // no row chosen yet: the first data row
    EXPECT_EQ(view.selectedRow, 0);

    summary.RowChosen(2);  // 03/06, amount 100.00
    // Switching to the date column sorts ascending, so 03/06 becomes the last row yet stays
    // selected. The next click reverses the order and brings it to row 0.
    summary.HeaderClicked(kSummaryDate);
    EXPECT_EQ(view.shown->rows[view.selectedRow].cells[kSummaryDate], "03/06/2024");
    summary.HeaderClicked(kSummaryDate);
    EXPECT_EQ(view.shown->rows[view.selectedRow].cells[kSummaryDate], "03/06/2024");
    EXPECT_EQ(view.selectedRow, 0);
}

// Building twice over the same entries must not add to the scratch database. It still holds two
// records, one per day, and the totals match a single build.
TEST_F(HoursSummaryTest, OpeningTwiceGivesTheSameFiguresFromARebuiltScratchDatabase) {
    Write({Timed("1", Day(3, 4), 100, 900), Timed("2", Day(3, 5), 200, 100)});
    ASSERT_TRUE(summary.Build({}));
    const std::vector<std::string> first = view.Column(kSummaryTotalHours);
    ASSERT_TRUE(summary.Build({}));
    EXPECT_EQ(view.Column(kSummaryTotalHours), first);
    EXPECT_EQ(Totals(), (std::vector<std::string>{"1.00", "2.00", "0.00", "3.00", "10.00"}));

    // The scratch database holds the days, nothing accumulated, and its ids are the rows'.
    const store::Handle h = store.Open(1, *databases.PathOf(Db::kHoursSummary), 0, 0, 0, 0, 3);
    ASSERT_NE(h, 0) << "the build leaves the scratch database closed";
    EXPECT_EQ(store.RecordCount(h), 2);
    // Ordering by field 0 lines the records up with the rows, so the second record must carry row
    // 1's hidden id. Field 2 holds that day's no-charge figure: 2.00, stored as 20000 ticks.
    store.OrderByField(h, 0);
    store.MoveFirst(h);
    store.MoveNext(h);
    EXPECT_EQ(view.shown->rows[1].cells[kSummaryUniqueIdHidden], std::to_string(store.RecordId(h)));
    codec::FieldValue noCharge;
    ASSERT_TRUE(store.GetField(h, 2, noCharge));
    EXPECT_EQ(std::get<codec::Currency>(noCharge).ticks, 20000);
    store.Close(h);
}

// Another handle keeps the first build's scratch file open. The next Build must still show the
// added entries, number its records afresh from 1 and ask nothing, while that handle keeps seeing
// its single record.
TEST_F(HoursSummaryTest, AScratchDatabaseHeldOpenElsewhereStillGivesTheFreshFigures) {
    Write({Timed("1", Day(3, 4), 100)});
    ASSERT_TRUE(summary.Build({}));
    const std::string path = *databases.PathOf(Db::kHoursSummary);
    const store::Handle elsewhere = store.Open(1, path, 0, 0, 0, 0, 3);
    ASSERT_NE(elsewhere, 0);

    AddEntries({Timed("1", Day(3, 4), 50), Timed("3", Day(3, 7), 200)});
    ASSERT_TRUE(summary.Build({}));
    EXPECT_EQ(view.Column(kSummaryTotalHours), (std::vector<std::string>{"1.50", "2.00"}));
    EXPECT_EQ(view.Column(kSummaryUniqueIdHidden), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(messages.asked.empty());
    // The file held elsewhere was left as it was.
    EXPECT_EQ(store.RecordCount(elsewhere), 1);
    store.Close(elsewhere);

    // Once the other handle is closed, a build leaves the two records at the scratch path itself.
    ASSERT_TRUE(summary.Build({}));
    EXPECT_EQ(view.Column(kSummaryTotalHours), (std::vector<std::string>{"1.50", "2.00"}));
    const store::Handle rebuilt = store.Open(1, path, 0, 0, 0, 0, 3);
    EXPECT_EQ(store.RecordCount(rebuilt), 2);
    store.Close(rebuilt);
}

TEST_F(HoursSummaryTest, AStoreFailureTellsThatNoRecordsetCanBeMade) {
    Write({Timed("1", Day(3, 4), 100)});
    // With the entries database closed, reading it fails, so Build returns false and shows a
    // single exclamation message.
    databases.Close(Db::kEntries);
    EXPECT_FALSE(summary.Build({}));
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Application cannot create a recordset."}));
    EXPECT_EQ(messages.asked[0].icon, Icon::kExclamation);
}

// Statuses cycle 1, 2, 3, so each gets 65535 / 3 = 21845 entries of 0.25 hours: 5461.25 apiece and
// 16383.75 in all. Each entry's 1.00 amount sums to 65535.00. Month 1 + i % 12 and day 1 + i % 28
// repeat every lcm(12, 28) = 84 entries, hence 84 distinct days.
TEST_F(HoursSummaryTest, AFullEntriesDatabaseIsSummedWhole) {
    std::vector<store::EntryRecord> entries;
    entries.reserve(65535);
    for (int i = 0; i < 65535; ++i) {
        entries.push_back(Timed(std::to_string(1 + i % 3), Day(1 + i % 12, 1 + i % 28), 25, 100));
    }
    Write(std::move(entries));
    ASSERT_TRUE(summary.Build({}));
    EXPECT_EQ(view.shown->rows.size(), 84u);  // the twelve months' days the entries fall on
    EXPECT_EQ(Totals(),
              (std::vector<std::string>{"5461.25", "5461.25", "5461.25", "16383.75", "65535.00"}));
}

TEST_F(HoursSummaryTest, ActivationPutsTheFocusOnOk) {
    Write({});
    ASSERT_TRUE(summary.Build({}));
    // Activation is a separate call after Build, and its only visible effect here is the focus.
    summary.Activated();
    EXPECT_EQ(view.focused, "cmdOK");
}

}  // namespace
}  // namespace horavel::app::testing
