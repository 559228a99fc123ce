/*
 * Tests that FillEntryList turns a company's stored entries into the text rows of a Recordset: a
 * hidden record id and sort date, the shown columns, "*** invalid ***" for codes not found, rates
 * shown or hidden by the employee and options, filtering, and no Recordset when the store fails.
 * FillTest writes one company into an in-memory store under "/d", then Open opens it through
 * Databases and Fill builds the list. Sorting tests SortRows on rows built by hand.
 */
#include "app/rules/entry_list_fill.h"

#include <gtest/gtest.h>

#include "app/tests/support/test_support.h"
#include "store/testing/memory_record_store.h"

namespace horavel::app {
namespace {

using codec::DateTime;
using testing::Entry;
using testing::SmallCompany;

class FillTest : public ::testing::Test {
  protected:
    // Writing the company list and the company must come before StartupOpen, and LoadEmployee
    // comes last, because the rate columns depend on the loaded employee.
    void Open(store::fixtures::CompanyData company) {
        store::fixtures::WriteCompanyList(memory, "/d", {company});
        store::fixtures::WriteCompany(memory, "/d", company);
        ASSERT_TRUE(databases.StartupOpen());
        ASSERT_TRUE(databases.OpenCompanyDatabases());
        databases.LoadEmployee();
    }
    // A failed fill shows as a failed expectation and gives an empty Recordset, so the test goes
    // on with no rows.
    Recordset Fill(const ListFilter& filter = {}) {
        auto list = FillEntryList(databases, filter);
        EXPECT_TRUE(list.has_value());
        return list.value_or(Recordset{});
    }

    store::testing::MemoryRecordStore memory;
    store::Databases databases{memory, "/d"};
    DateTime march5 = DateTime::FromCivil(2024, 3, 5);
};

TEST_F(FillTest, AnEntryBecomesATextRow) {
    auto c = SmallCompany("ABC", "Abbott");
    c.entries = {Entry("01BOLT", "", "CONS", march5, 10000, 1250000, "Deleted before the fill"),
                 Entry("01ACME", "P100", "CONS", march5, 15000, 1250000, "Survey")};
    Open(c);
    // The first entry goes, so the listed one's record id is not its row number.
    const store::Handle entries = databases.handle(store::Db::kEntries);
    memory.MoveFirst(entries);
    ASSERT_TRUE(memory.DeleteRecord(entries, 2));
    memory.MoveFirst(entries);
    const uint32_t storedId = memory.RecordId(entries);
    // The remaining entry's id must differ from 1, so a row number used in place of the store's
    // record id would fail the checks below.
    ASSERT_NE(storedId, 1u);
    const Recordset list = Fill();
    ASSERT_EQ(list.listed, 1);
    const Row& row = list.rows[0];
    EXPECT_EQ(row[kUniqueIdHidden], std::to_string(storedId)) << "the store's record id";
    EXPECT_EQ(list.IdOf(0), storedId);
    // Ticks are ten thousand to the unit: 15000 shows as "1.50" hours and 1250000 as "125.000",
    // and 1.5 × 125 gives the amount "187.50". The hidden date "20240305" sorts, while
    // "03/05/2024" is shown.
    EXPECT_EQ(row, (Row{std::to_string(storedId), "20240305", "03/05/2024", "Acme Tooling",
                        "Line retrofit", "Consulting", "T", "1.50", "125.000", "187.50"}));
    EXPECT_EQ(list.captions, (Row{"UniqueID Hidden", "Date Hidden", "Date", "Customer", "Project",
                                  "Activity", "T/E", "Hours/Units", "Rate", "Amount"}));
    EXPECT_EQ(FoundText(list), "Found 1 record");
}

// With no entries, the list keeps one blank row yet counts 0 listed; "records" is plural for 0 and
// singular only for 1.
TEST_F(FillTest, EmptyEntriesGiveOneBlankRowAndNoRecords) {
    Open(SmallCompany("ABC", "Abbott"));
    const Recordset list = Fill();
    EXPECT_EQ(list.listed, 0);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0], Row{});
    EXPECT_EQ(FoundText(list), "Found 0 records");
}

TEST_F(FillTest, MissingReferencesAreMarkedInvalid) {
    auto c = SmallCompany("ABC", "Abbott");
    c.entries = {Entry("01ACME", "GONE", "CONS", march5, 10000, 0, ""),
                 Entry("01ACME", "", "NOPE", march5, 10000, 0, ""),
                 Entry("01LOST", "", "CONS", march5, 10000, 0, "")};
    Open(c);
    const Recordset list = Fill();
    ASSERT_EQ(list.listed, 3);
    EXPECT_EQ(list.rows[0][kProjectColumn], "*** invalid ***");
    // A project left empty stays empty rather than being marked invalid.
    EXPECT_EQ(list.rows[1][kProjectColumn], "");
    EXPECT_EQ(list.rows[1][kActivityColumn], "*** invalid ***");
    // The kind still reads "T" when the activity is not found.
    EXPECT_EQ(list.rows[1][kKindColumn], "T");
    EXPECT_EQ(list.rows[2][kCustomerColumn], "*** invalid ***");
    EXPECT_EQ(FoundText(list), "Found 3 records");
}

TEST_F(FillTest, RatesOfTimeEntriesFollowTheRateDisplayRules) {
    struct Case {
        const char* authority;
        const char* optionsUsed;
        bool timeShown;
    } cases[] = {{"3", "Y", true}, {"1", "Y", false}, {"4", "N", false}, {"2", "Y", true}};
    // Each case gets a fresh store so that companies written by earlier cases are not reopened.
    // Only authorities "3" and "2" with options field 5 set to "Y" show time rates here.
    for (const auto& k : cases) {
        store::testing::MemoryRecordStore fresh;
        store::Databases db(fresh, "/d");
        auto c = SmallCompany("ABC", "Abbott");
        c.employee.Billing_Authority = k.authority;
        c.options.fields[5] = k.optionsUsed;
        c.entries = {Entry("01ACME", "", "CONS", march5, 20000, 1000000, ""),
                     Entry("01ACME", "", "MILE", march5, 1000000, 5800, "")};
        store::fixtures::WriteCompanyList(fresh, "/d", {c});
        store::fixtures::WriteCompany(fresh, "/d", c);
        ASSERT_TRUE(db.StartupOpen());
        ASSERT_TRUE(db.OpenCompanyDatabases());
        db.LoadEmployee();
        const auto list = FillEntryList(db, {});
        ASSERT_TRUE(list);
        EXPECT_EQ(list->rows[0][kRateColumn], k.timeShown ? "100.000" : "") << k.authority;
        // 20000 ticks is 2 hours, and 2 × 100 = 200.00. The mileage line has 100 units at 0.58,
        // which is 58.00.
        EXPECT_EQ(list->rows[0][kAmountColumn], k.timeShown ? "200.00" : "") << k.authority;
        EXPECT_EQ(list->rows[1][kKindColumn], "E");
        EXPECT_EQ(list->rows[1][kRateColumn], "0.580") << "expenses always show rates";
        EXPECT_EQ(list->rows[1][kAmountColumn], "58.00");
    }
}

TEST_F(FillTest, FiltersListOnlyMatchingEntries) {
    auto c = SmallCompany("ABC", "Abbott");
    c.entries = {Entry("01ACME", "P100", "CONS", march5, 10000, 0, "a"),
                 Entry("01BOLT", "P200", "CONS", march5, 10000, 0, "b"),
                 Entry("01ACME", "", "MILE", march5, 10000, 0, "c")};
    Open(c);
    // The filter is customer, project and activity, and an empty field matches any entry.
    EXPECT_EQ(Fill({"01ACME", "", ""}).listed, 2);
    EXPECT_EQ(FoundText(Fill({"01ACME", "", ""})), "Found 2 records");
    EXPECT_EQ(Fill({"01ACME", "P100", ""}).listed, 1);
    EXPECT_EQ(Fill({"", "", "MILE"}).listed, 1);
    EXPECT_EQ(Fill({"01ZZZ", "", ""}).listed, 0);
}

TEST_F(FillTest, AStoreFailureBuildsNoRecordset) {
    auto c = SmallCompany("ABC", "Abbott");
    c.entries = {Entry("01ACME", "", "CONS", march5, 10000, 0, "")};
    Open(c);
    // Any ReadRecord throws, so the fill must give up and return no value.
    memory.onCall = [](std::string_view op, const std::string&) {
        if (op == "ReadRecord") throw store::StoreError(5, "damaged record");
    };
    EXPECT_FALSE(FillEntryList(databases, {}).has_value());
}

TEST(Sorting, GenericOrderNumbersAsNumbersTextWithoutCase) {
    Recordset r;
    r.captions = Captions("C", "P", "A");
    auto row = [](std::string id, std::string sortDate, std::string customer, std::string hours) {
        Row x;
        x[kUniqueIdHidden] = id;
        x[kDateHidden] = sortDate;
        x[kCustomerColumn] = customer;
        x[kHoursColumn] = hours;
        return x;
    };
    r.rows = {row("1", "20240310", "bolt", "10.00"), row("2", "20231231", "Acme", "9.50"),
              row("3", "20240101", "acme", "100.00")};
    r.listed = 3;
    auto ids = [&r] {
        std::string s;
        for (const auto& x : r.rows) s += x[kUniqueIdHidden];
        return s;
    };
    // The numbers sort as numbers in ascending order: 9.50 (id 2), then 10.00 (1), then 100.00
    // (3).
    SortRows(r, kHoursColumn, true);
    EXPECT_EQ(ids(), "213");
    // The date column sorts by the hidden sort date, here descending: 20240310 (1), 20240101 (3),
    // 20231231 (2).
    SortRows(r, kDateColumn, false);
    EXPECT_EQ(ids(), "132");
    // Compared without case, "acme" (3) and "Acme" (2) are equal and keep their order from the
    // date sort, ahead of "bolt" (1).
    SortRows(r, kCustomerColumn, true);
    EXPECT_EQ(ids(), "321") << "equal texts keep their order";
}

}  // namespace
}  // namespace horavel::app
