// The week sheet without a window: its rows and totals, and every change of a cell made by
// the entry rules over an edit area of their own, checked in the stored entries.

#include "app/rules/week/week_sheet.h"

#include <gtest/gtest.h>

#include "app/rules/week/week_entries.h"
#include "app/tests/support/rules_rig.h"

namespace horavel::app {
namespace {

using codec::Currency;
using codec::DateTime;
using testing::Entry;
using testing::Money;
using testing::RulesRig;

// The first-day value for weeks that start on Monday; DayOfWeek counts from Monday as 1 to Sunday
// as 7.
constexpr int kMonday = 1;

DateTime March(int day) {
    return DateTime::FromCivil(2024, 3, day);
}

// The rules' company with a week of entries around Monday 4 March 2024: two entries in one
// cell, an expense, a multiplied row, an approved entry, one the week before and one after.
store::fixtures::CompanyData WeekCompany() {
    // Entries here count 10000 ticks to a unit: Monday's 7.5 hours plus the 10000-tick "Call" give
    // the 8.5 checked below, and 1300000 is a rate of 130.
    auto c = testing::RulesCompany();  // holds 01ACME/P100/CONS, Monday, 7.5 hours at 130
    // With approval in use and approved entries locked, the approved entry below cannot be changed
    // from the sheet.
    c.options.fields[1] = "Y";         // approval is used
    c.options.fields[3] = "Y";         // and an approved entry is locked
    c.entries.push_back(Entry("01ACME", "P100", "CONS", March(4), 10000, 1300000, "Call"));
    c.entries.push_back(Entry("01ACME", "P100", "CONS", March(6), 20000, 1300000, "Drawings"));
    // 420000 ticks are 42 miles at 0.58 a unit, on Tuesday.
    c.entries.push_back(Entry("01ACME", "", "MILE", March(5), 420000, 5800, "Site visit"));
    // Multiplier "01" gives this entry a row apart from Bolt's plain consulting row: 3 hours on
    // Friday 8 March.
    auto multiplied = Entry("01BOLT", "P200", "CONS", March(8), 30000, 1200000, "Rush audit");
    multiplied.Multiplier_Number = "01";
    c.entries.push_back(multiplied);
    // Thursday 7 March in Bolt's plain row; the cell it makes is the locked one.
    auto approved = Entry("01BOLT", "P200", "CONS", March(7), 10000, 1200000, "Approved");
    approved.Mgmt_Approval = "007";
    c.entries.push_back(approved);
    // 1 March falls in the week before and 11 March in the week after, so neither one makes a row.
    c.entries.push_back(Entry("01BOLT", "P200", "CONS", March(1), 40000, 1200000, "Last week"));
    c.entries.push_back(Entry("01ACME", "", "MILE", March(11), 10000, 5800, "Next week"));
    return c;
}

class WeekSheetTest : public ::testing::Test {
  protected:
    explicit WeekSheetTest(const store::fixtures::CompanyData& company = WeekCompany())
        : rig(company) {
        // Built at once, so every test starts from the rows of the stored entries.
        sheet.Build();
    }
    store::Databases& databases() { return rig.program.databases(); }
    // A missing row counts as a failure; 0 is returned so that the test can go on to its other
    // checks.
    int Row(const WeekRowKey& key) {
        const auto row = sheet.RowOf(key);
        EXPECT_TRUE(row.has_value());
        return row.value_or(0);
    }
    // Types into the cell and builds the sheet again, as the window does.
    bool Type(const WeekRowKey& key, int day, const std::string& text) {
        const bool changed = entries.Enter(sheet, Row(key), day, text);
        sheet.Build();
        return changed;
    }
    const WeekCell& Cell(const WeekRowKey& key, int day) {
        return sheet.rows().at(static_cast<size_t>(Row(key))).cells.at(static_cast<size_t>(day));
    }
    // Reads the entry with this id straight from the entries database, not from the sheet, and
    // expects it to be found.
    store::EntryRecord Stored(uint32_t id) {
        store::RecordStore& s = databases().store();
        const store::Handle h = databases().handle(store::Db::kEntries);
        s.MoveToId(h, id);
        store::EntryRecord e;
        EXPECT_EQ(s.LastStatus(h), store::kStatusFound);
        databases().ReadEntry(e);
        return e;
    }
    size_t StoredCount() { return rig.StoredEntries().size(); }

    RulesRig rig;
    // Built from Wednesday 6 March with Monday first, so the sheet covers 4 to 10 March; it
    // depends on `rig`, which is declared above it.
    WeekSheet sheet{databases(), March(6), kMonday};
    WeekEntries entries{databases(), rig.messages, rig.clock};
    // A row key gives customer, project, activity and multiplier in that order.
    const WeekRowKey consulting{"01ACME", "P100", "CONS", ""};
    const WeekRowKey mileage{"01ACME", "", "MILE", ""};
    const WeekRowKey boltRush{"01BOLT", "P200", "CONS", "01"};
    const WeekRowKey bolt{"01BOLT", "P200", "CONS", ""};
};

TEST(WeekDays, AWeekStartsOnTheLocalesFirstDay) {
    struct Case {
        DateTime day;
        int firstDay;
        DateTime start;
    } cases[] = {
        {March(6), 1, March(4)},    // Wednesday, weeks from Monday
        {March(4), 1, March(4)},    // the first day itself
        {March(10), 1, March(4)},   // Sunday ends a Monday week
        {March(10), 7, March(10)},  // and starts a Sunday week
        {March(9), 7, March(3)},    // Saturday of a Sunday week
        {March(6), 6, March(2)},    // weeks from Saturday
        {DateTime::FromCivil(2024, 1, 1), 7, DateTime::FromCivil(2023, 12, 31)},
    };
    // Each case gives the first-day value the week starts on; 1 January 2024, a Monday, falls back
    // to Sunday 31 December 2023 across the year's end, and weeks from Saturday put Wednesday 6
    // March in the week of Saturday 2 March.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.day.seconds << " first " << c.firstDay);
        EXPECT_EQ(WeekStart(c.day, c.firstDay), c.start);
    }
    EXPECT_EQ(DayOfWeek(March(4)), 1);
    EXPECT_EQ(DayOfWeek(March(10)), 7);
}

TEST_F(WeekSheetTest, RowsAreTheWeeksDistinctCodesWithTheirDaysAndTotals) {
    ASSERT_EQ(sheet.start(), March(4));
    std::vector<WeekRowKey> keys;
    for (const WeekRow& row : sheet.rows()) keys.push_back(row.key);
    // Another week's entries make no row; the multiplier makes a row of its own.
    EXPECT_EQ(keys, (std::vector<WeekRowKey>{mileage, consulting, bolt, boltRush}));

    EXPECT_EQ(Cell(consulting, 0).ids.size(), 2u) << "two entries on Monday";
    EXPECT_EQ(Cell(consulting, 0).hours, Money(8.5));
    EXPECT_EQ(Cell(consulting, 2).hours, Money(2));
    EXPECT_TRUE(Cell(consulting, 1).ids.empty());
    EXPECT_EQ(Cell(mileage, 1).hours, Money(42)) << "units of the expense";
    EXPECT_EQ(Cell(boltRush, 4).hours, Money(3));

    const WeekRow& miles = sheet.rows()[static_cast<size_t>(Row(mileage))];
    EXPECT_TRUE(miles.expense);
    EXPECT_EQ(miles.customerName, "Acme Tooling");
    EXPECT_EQ(miles.activityName, "Mileage");
    EXPECT_EQ(miles.total, Money(42));
    const WeekRow& rush = sheet.rows()[static_cast<size_t>(Row(boltRush))];
    EXPECT_EQ(rush.multiplierName, "Overtime");
    EXPECT_EQ(rush.projectName, "Warehouse audit");
    // 8.5 on Monday and 2 on Wednesday make 10.5.
    EXPECT_EQ(sheet.rows()[static_cast<size_t>(Row(consulting))].total, Money(10.5));

    // Day and week totals are hours: the expense's units are not among them.
    const double days[] = {8.5, 0, 2, 1, 3, 0, 0};
    for (int d = 0; d < kWeekDays; ++d) EXPECT_EQ(sheet.DayTotal(d), Money(days[d])) << d;
    EXPECT_EQ(sheet.WeekTotal(), Money(14.5));
}

TEST_F(WeekSheetTest, TypingIntoAnEmptyCellStoresANewEntryAsTheMainWindowWould) {
    // Thursday 7 March in the consulting row holds no consulting entry, so this creates one.
    ASSERT_TRUE(Type(consulting, 3, "4"));
    ASSERT_EQ(Cell(consulting, 3).ids.size(), 1u);
    const store::EntryRecord e = Stored(Cell(consulting, 3).ids[0]);
    EXPECT_EQ(e.Customer_Number, "01ACME");
    EXPECT_EQ(e.Project_Number, "P100");
    EXPECT_EQ(e.Activity_Number, "CONS");
    EXPECT_EQ(e.Date, March(7));
    EXPECT_EQ(e.Billing_Status, "1") << "the activity's default status";
    EXPECT_EQ(e.Mgmt_Approval, "");
    EXPECT_EQ(e.Sec_Approval, "");
    EXPECT_EQ(e.On_Hold, "N");
    EXPECT_EQ(e.Billing_Option, "6") << "the activity has a rate";
    EXPECT_EQ(e.Multiplier_Number, "");
    EXPECT_EQ(e.Rate_Overridden, "N");
    EXPECT_EQ(e.Reimburse, "N");
    EXPECT_EQ(e.Hours, Money(4));
    // The new entry takes the activity's rate of 125, although the stored entries carry 130; 4 ×
    // 125 = 500.
    EXPECT_EQ(e.Rate, Money(125));
    EXPECT_EQ(e.Amount, Money(500));
    EXPECT_EQ(e.Multiplier_Factor, Money(1));
    EXPECT_EQ(e.Exp_Markup_Percent, Money(0));
    EXPECT_EQ(e.Exp_Markup_Amount, Money(0));
    EXPECT_EQ(e.Description, "");
    // Thursday now has the approved hour plus the 4 typed: 5.
    EXPECT_EQ(sheet.DayTotal(3), Money(5));
}

TEST_F(WeekSheetTest, ANewEntryTakesItsRowsMultiplierAndAnExpenseItsUnitRate) {
    struct Case {
        WeekRowKey row;
        int day;
        const char* typed;
        double hours, rate, factor, amount;
        const char* option;
    } cases[] = {
        {boltRush, 1, "2", 2, 125, 1.5, 375, "6"},  // stored rate unmultiplied
        {mileage, 2, "10", 10, 0.58, 1, 5.8, ""},   // an expense has no billing option
        {consulting, 5, ".5", 0.5, 125, 1, 62.5, "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.activity + " " + c.typed);
        ASSERT_TRUE(Type(c.row, c.day, c.typed));
        const store::EntryRecord e = Stored(Cell(c.row, c.day).ids.at(0));
        EXPECT_EQ(e.Hours, Money(c.hours));
        EXPECT_EQ(e.Rate, Money(c.rate));
        EXPECT_EQ(e.Multiplier_Factor, Money(c.factor));
        EXPECT_EQ(e.Multiplier_Number, c.row.multiplier);
        EXPECT_EQ(e.Amount, Money(c.amount));
        EXPECT_EQ(e.Billing_Option, c.option);
        EXPECT_EQ(e.Billing_Status, "1");
    }
}

TEST_F(WeekSheetTest, NumbersAreTypedWithTheLocalesDecimalSeparator) {
    struct Case {
        const char* point;
        const char* typed;
        std::optional<double> stored;  // nothing: refused
    } cases[] = {
        {",", "7,5", 7.5},
        {".", "7.5", 7.5},
        {",", "1.5", std::nullopt},   // never read as 15
        {",", "0,00", std::nullopt},  // zero over an empty day: nothing to delete
    };
    // Each case types into a day of its own, so no earlier case leaves an entry in the cell the
    // next one uses.
    int day = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.point) + " " + c.typed);
        // The decimal separator is passed in, so each case reads its numbers with the separator it
        // names.
        WeekEntries typing(databases(), rig.messages, rig.clock, c.point);
        const int row = Row(boltRush);
        const bool stored = typing.Enter(sheet, row, day, c.typed);
        sheet.Build();
        EXPECT_EQ(stored, c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(Cell(boltRush, day).hours, Money(*c.stored));
        } else {
            EXPECT_TRUE(Cell(boltRush, day).ids.empty());
        }
        ++day;
    }
}

TEST_F(WeekSheetTest, TypingIntoACellOfOneEntryChangesItsHoursAndNothingElse) {
    const uint32_t id = Cell(consulting, 2).ids.at(0);
    store::EntryRecord before = Stored(id);
    ASSERT_TRUE(Type(consulting, 2, "3.5"));
    EXPECT_EQ(Cell(consulting, 2).ids, std::vector<uint32_t>{id});
    const store::EntryRecord after = Stored(id);
    EXPECT_EQ(after.Hours, Money(3.5));
    // The change keeps the entry's stored rate of 130 rather than the activity's 125: 3.5 × 130 =
    // 455.
    EXPECT_EQ(after.Amount, Money(455)) << "3.5 hours at the entry's own rate of 130";
    // The changed fields are copied over, so that the comparison checks only the rest.
    before.Hours = after.Hours;
    before.Amount = after.Amount;
    EXPECT_EQ(after.ToStruct(), before.ToStruct()) << "every other field as it was";
}

TEST_F(WeekSheetTest, EmptyingACellOrTypingZeroDeletesItsEntryAfterTheQuestion) {
    struct Case {
        const char* typed;
        Answer answer;
        bool deleted;
    } cases[] = {{"", Answer::kYes, true},
                 {"0", Answer::kYes, true},
                 {".00", Answer::kYes, true},
                 {"0", Answer::kNo, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        // A new rig for each case, so a deletion in one case cannot change the store that the next
        // case sees.
        RulesRig r(WeekCompany());
        WeekSheet s(r.program.databases(), March(4), kMonday);
        s.Build();
        WeekEntries w(r.program.databases(), r.messages, r.clock);
        const int row = s.RowOf(consulting).value();
        const size_t before = r.StoredEntries().size();
        // The scripted answer is queued before Enter asks the question.
        r.messages.answers.push_back(c.answer);
        EXPECT_EQ(w.Enter(s, row, 2, c.typed), c.deleted);
        ASSERT_FALSE(r.messages.asked.empty());
        EXPECT_EQ(r.messages.asked.back().text, kDeleteQuestion);
        EXPECT_EQ(r.StoredEntries().size(), before - (c.deleted ? 1 : 0));
    }
    // An empty cell emptied again asks nothing and stores nothing.
    const size_t before = StoredCount();
    // Tuesday's consulting cell is empty.
    EXPECT_FALSE(Type(consulting, 1, ""));
    EXPECT_TRUE(rig.messages.asked.empty());
    EXPECT_EQ(StoredCount(), before);
}

TEST_F(WeekSheetTest, CellsThatCannotBeChangedSaySoAndStoreNothing) {
    struct Case {
        WeekRowKey row;
        int day;
        const char* typed;
        const char* message;
    } cases[] = {
        {consulting, 0, "3", kSeveralEntries},
        {consulting, 0, "", kSeveralEntries},
        {bolt, 3, "5", kLockedEntry},  // approved and locked
        {bolt, 3, "0", kLockedEntry},
    };
    const auto stored = rig.StoredEntries();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + c.typed);
        rig.messages.asked.clear();
        EXPECT_FALSE(Type(c.row, c.day, c.typed));
        ASSERT_EQ(rig.messages.asked.size(), 1u);
        EXPECT_EQ(rig.messages.asked[0].text, c.message);
        EXPECT_EQ(rig.messages.asked[0].icon, Icon::kExclamation);
    }
    EXPECT_TRUE(entries.Locked(Cell(bolt, 3).ids.at(0)));
    EXPECT_FALSE(entries.Locked(Cell(consulting, 2).ids.at(0)));
    const auto after = rig.StoredEntries();
    ASSERT_EQ(after.size(), stored.size());
    // Every field of every entry is compared, so a partly done change would show up.
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].ToStruct(), stored[i].ToStruct());
}

TEST_F(WeekSheetTest, BadInputIsToldAndLeavesTheStoreAsItWas) {
    struct Case {
        WeekRowKey row;
        const char* typed;
        std::string message;
    } cases[] = {
        {{"01NOPE", "", "CONS", ""}, "2", "Customer code \"01NOPE\" was not found."},
        {{"01ACME", "P999", "CONS", ""}, "2", "Project code \"P999\" was not found."},
        {{"01ACME", "P100", "NOPE", ""}, "2", "Activity code \"NOPE\" was not found."},
        {{"01ACME", "P100", "CONS", "77"}, "2", "Multiplier code \"77\" was not found."},
        {consulting, "123", "\"123\" does not fit the hours box."},  // the mask: 2 digits
        {consulting, "1.234", "\"1.234\" does not fit the hours box."},
        {consulting, "abc", "\"abc\" does not fit the hours box."},
    };
    const size_t before = StoredCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The row is added without checking its codes, so the refusal here comes from Enter.
        const int row = sheet.AddRow(c.row);
        rig.messages.asked.clear();
        EXPECT_FALSE(entries.Enter(sheet, row, 1, c.typed));
        ASSERT_FALSE(rig.messages.asked.empty());
        EXPECT_EQ(rig.messages.asked.back().text, c.message);
    }
    EXPECT_EQ(StoredCount(), before);
}

TEST(WeekSheetChecks, ANewEntryPassesEveryCheckOfTheValidationWithItsMessage) {
    auto company = WeekCompany();
    company.options.fields[11] = "Y";  // a project is required
    RulesRig r(company);
    WeekSheet s(r.program.databases(), March(4), kMonday);
    s.Build();
    WeekEntries w(r.program.databases(), r.messages, r.clock);
    const size_t before = r.StoredEntries().size();
    // The mileage row has no project, which the option set above now requires.
    EXPECT_FALSE(w.Enter(s, s.RowOf({"01ACME", "", "MILE", ""}).value(), 3, "2"));
    ASSERT_FALSE(r.messages.asked.empty());
    EXPECT_EQ(r.messages.asked.back().text, "Invalid Project Code.");
    EXPECT_EQ(r.StoredEntries().size(), before);
}

TEST(WeekSheetChecks, SeeingWhetherACellIsLockedTellsNothing) {
    // Showing an expense where expenses are refused says so in the main window; the grid asks
    // for the lock of every cell as it paints, and must not.
    auto company = WeekCompany();
    company.options.fields[6] = "N";  // no expenses
    RulesRig r(company);
    WeekSheet s(r.program.databases(), March(4), kMonday);
    s.Build();
    WeekEntries w(r.program.databases(), r.messages, r.clock);
    const WeekRow& miles =
        s.rows().at(static_cast<size_t>(s.RowOf({"01ACME", "", "MILE", ""}).value()));
    r.messages.asked.clear();
    EXPECT_FALSE(w.Locked(miles.cells[1].ids.at(0)));
    EXPECT_TRUE(r.messages.asked.empty());
    // Changing it is a change: the refusal is told then.
    EXPECT_FALSE(w.Enter(s, s.RowOf(miles.key).value(), 1, "50"));
    EXPECT_FALSE(r.messages.asked.empty());
}

// Shows which code of a proposed row is unknown, if any, before that row is added.
TEST_F(WeekSheetTest, ANewRowsCodesAreCheckedBeforeItIsAdded) {
    struct Case {
        WeekRowKey row;
        std::optional<std::string> message;
    } cases[] = {
        {consulting, std::nullopt},
        {{"01ACME", "", "CONS", "1"}, std::nullopt},  // "1" is multiplier "01"
        {{"01NOPE", "", "CONS", ""}, "Customer code \"01NOPE\" was not found."},
        {{"01BOLT", "P100", "CONS", ""}, "Project code \"P100\" was not found."},
        {{"01ACME", "", "", ""}, "Activity code \"\" was not found."},
        {{"01ACME", "", "CONS", "77"}, "Multiplier code \"77\" was not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.customer + "/" + c.row.project + "/" + c.row.activity);
        EXPECT_EQ(sheet.MissingCode(c.row), c.message);
    }
}

TEST_F(WeekSheetTest, AStoreThatRefusesTheWriteIsToldAndNothingIsHalfWritten) {
    // Another process holding the database, or a database at its 65,535 entries, refuse the
    // write as the store does: with an error, before anything is written.
    for (const char* op : {"AddRecord", "UpdateRecord", "WriteRecord"}) {
        SCOPED_TRACE(op);
        const auto stored = rig.StoredEntries();
        const Currency hoursBefore = Cell(consulting, 2).hours;
        // Each pass makes one named store call throw, so that only that step of the write is
        // refused.
        rig.memory.onCall = [op](std::string_view called, const std::string&) {
            if (called == op) throw store::StoreError(1, "the database is held elsewhere");
        };
        rig.messages.asked.clear();
        // Friday is empty, so this creates an entry; Wednesday holds one entry, so that one is
        // changed.
        const bool created = entries.Enter(sheet, Row(consulting), 4, "6");
        const bool changed = entries.Enter(sheet, Row(consulting), 2, "6");
        rig.memory.onCall = nullptr;
        EXPECT_FALSE(created && changed);
        ASSERT_FALSE(rig.messages.asked.empty());
        // rfind from position 0 returning 0 means the message starts with that text.
        EXPECT_EQ(rig.messages.asked.back().text.rfind("The entry was not saved: ", 0), 0u);
        sheet.Build();
        const auto after = rig.StoredEntries();
        // What was refused left no trace; what went through is whole.
        if (!created) {
            EXPECT_TRUE(Cell(consulting, 4).ids.empty());
        }
        if (!changed) {
            EXPECT_EQ(Cell(consulting, 2).hours, hoursBefore);
        }
        EXPECT_EQ(after.size(), stored.size() + (created ? 1 : 0));
        // A created entry is emptied again, so that each pass starts from the same entries.
        if (created) entries.Enter(sheet, Row(consulting), 4, "");
        sheet.Build();
    }
}

TEST_F(WeekSheetTest, ARowWhoseCustomerHasVanishedShowsSoAndTakesNoNewEntry) {
    RulesRig r([] {
        auto c = WeekCompany();
        c.entries.push_back(Entry("01GONE", "", "CONS", March(5), 10000, 1000000, "Old"));
        return c;
    }());
    WeekSheet s(r.program.databases(), March(4), kMonday);
    s.Build();
    WeekEntries w(r.program.databases(), r.messages, r.clock);
    const int row = s.RowOf({"01GONE", "", "CONS", ""}).value();
    // A row whose customer is no longer stored shows the invalid-text name instead of one.
    EXPECT_EQ(s.rows()[static_cast<size_t>(row)].customerName, kInvalidText);
    EXPECT_FALSE(w.Enter(s, row, 3, "2"));
    EXPECT_EQ(r.messages.asked.back().text, "Customer code \"01GONE\" was not found.");
}

TEST_F(WeekSheetTest, CopyLastWeekAddsThePreviousWeeksRowsWithoutHours) {
    const size_t rowsBefore = sheet.rows().size();
    const size_t stored = StoredCount();
    // Last week held 01BOLT/P200/CONS, which this week already has (the approved entry).
    EXPECT_EQ(sheet.CopyLastWeek(), 0);
    EXPECT_EQ(sheet.rows().size(), rowsBefore);

    // The week after: this week's four rows come over empty; the expense has an entry there.
    ASSERT_TRUE(sheet.MoveWeek(1));
    sheet.Build();
    ASSERT_EQ(sheet.rows().size(), 1u);
    EXPECT_EQ(sheet.CopyLastWeek(), 3);
    ASSERT_EQ(sheet.rows().size(), 4u);
    for (const WeekRow& row : sheet.rows()) {
        if (row.key == mileage) continue;
        EXPECT_EQ(row.total, Money(0)) << row.key.activity;
        for (const WeekCell& cell : row.cells) EXPECT_TRUE(cell.ids.empty());
    }
    EXPECT_EQ(sheet.CopyLastWeek(), 0) << "a second copy adds nothing";
    EXPECT_EQ(StoredCount(), stored) << "copying stores nothing";

    // A copied row takes hours like any other, and stays while the week is shown.
    ASSERT_TRUE(Type(boltRush, 0, "1"));
    EXPECT_EQ(Cell(boltRush, 0).hours, Money(1));
    EXPECT_EQ(sheet.rows().size(), 4u);
    ASSERT_TRUE(sheet.MoveWeek(-1));
    sheet.Build();
    // Back in the week of 4 March the four rows come from the stored entries, not from the copy.
    EXPECT_EQ(sheet.rows().size(), 4u) << "the week before, as it was";
}

TEST_F(WeekSheetTest, TheWeekStopsAtTheDatesAnEntryCanHold) {
    // 1904-01-01, the first storable day, was a Friday.
    WeekSheet first(databases(), codec::kFirstStorableDate, kMonday);
    EXPECT_FALSE(first.MoveWeek(-1));
    // The week of Friday 1 January 1904 starts on Monday 28 December 1903, and there is no earlier
    // week to move to.
    EXPECT_EQ(first.start(), DateTime::FromCivil(1903, 12, 28));
    first.AddRow(consulting);
    // Monday to Thursday of that week come before the first storable day, so Enter refuses day 0.
    EXPECT_FALSE(StorableDay(first.Day(0)));
    EXPECT_TRUE(StorableDay(first.Day(4)));
    rig.messages.asked.clear();
    EXPECT_FALSE(entries.Enter(first, 0, 0, "2"));
    EXPECT_EQ(rig.messages.asked.at(0).text, kDayNotStorable);

    WeekSheet last(databases(), codec::kLastStorableDate, kMonday);
    EXPECT_FALSE(last.MoveWeek(1));
    // No week after the last date can be shown, but the week before it can, and from there the
    // last week again.
    ASSERT_TRUE(last.MoveWeek(-1));
    EXPECT_TRUE(last.MoveWeek(1));
}

// The program's own store finds the week in its date order; the stand-in store of the other
// tests is walked whole. Both give the same sheet, and the entries keep their file order.
TEST(WeekSheetOverTheStore, TheWeekFoundInDateOrderIsTheWeekOfAWholeWalk) {
    const auto company = [] {
        auto c = WeekCompany();
        // An entry with a time of day, and entries on the edges of the week.
        c.entries.push_back(Entry("01ACME", "P100", "CONS",
                                  DateTime::FromCivil(2024, 3, 10, 23, 30), 10000, 1300000,
                                  "Late Sunday"));
        c.entries.push_back(Entry("01ACME", "P100", "CONS", DateTime::FromCivil(2024, 3, 3, 23, 59),
                                  10000, 1300000, "The Sunday before"));
        return c;
    }();
    testing::TempFolder home("horavel-week-store");
    store::RecordStore& engine = store::RecordStore::Instance();
    store::fixtures::WriteCompanyList(engine, home.path(), {company});
    store::fixtures::WriteCompany(engine, home.path(), company);
    store::Databases databases(engine, home.path());
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    RulesRig walked(company);

    // 1 March reaches back to the week holding Sunday 3 March 23:59; 4 and 10 March share a week;
    // 11 and 20 March lie beyond the rest.
    for (const DateTime day : {March(1), March(4), March(10), March(11), March(20)}) {
        SCOPED_TRACE(day.seconds);
        WeekSheet found(databases, day, kMonday);
        found.Build();
        WeekSheet whole(walked.program.databases(), day, kMonday);
        whole.Build();
        ASSERT_EQ(found.rows().size(), whole.rows().size());
        for (size_t r = 0; r < whole.rows().size(); ++r) {
            EXPECT_EQ(found.rows()[r].key, whole.rows()[r].key);
            for (int d = 0; d < kWeekDays; ++d) {
                EXPECT_EQ(found.rows()[r].cells[d].hours, whole.rows()[r].cells[d].hours);
                EXPECT_EQ(found.rows()[r].cells[d].ids.size(), whole.rows()[r].cells[d].ids.size());
            }
        }
    }
    WeekSheet monday(databases, March(4), kMonday);
    monday.Build();
    // Row 1 is consulting, after the mileage row; Sunday's 23:30 hour brings its total from 10.5
    // to 11.5.
    EXPECT_EQ(monday.rows().at(1).cells[6].hours, Money(1)) << "Sunday 23:30 is in the week";
    EXPECT_EQ(monday.rows().at(1).total, Money(11.5));

    std::vector<std::string> descriptions;
    for (const store::EntryRecord& e : testing::StoredEntries(databases)) {
        descriptions.push_back(e.Description);
    }
    std::vector<std::string> written;
    for (const store::EntryRecord& e : company.entries) written.push_back(e.Description);
    // The appended entries are dated earlier than some before them, yet are read back in the order
    // they were written.
    EXPECT_EQ(descriptions, written) << "the list walks the entries in file order";
}

TEST(DuplicateEntry, TheShownEntryBecomesANewOneWithTodaysRatesAndNoApproval) {
    auto company = testing::RulesCompany();
    company.options.fields[1] = "Y";  // approval used
    auto source = Entry("01ACME", "P100", "CONS", March(4), 75000, 1300000, "Retrofit planning");
    source.Mgmt_Approval = "007";
    source.Multiplier_Number = "01";
    source.Multiplier_Factor = Money(1.5);
    // 75000 ticks are 7.5 hours; the entry is approved and stored at 130 with the 1.5 overtime
    // factor.
    source.Billing_Option = "4";  // the customer's rate, 110 today; 130 when it was stored
    company.entries = {source};
    RulesRig r(company);
    // Shows the source in the edit area, which DuplicateEntry then copies.
    r.list().RowChosen(0);
    ASSERT_EQ(r.entry().Mgmt_Approval, "007");

    r.rules().DuplicateEntry();
    EXPECT_TRUE(r.list().state().IsNew);
    EXPECT_TRUE(r.list().state().Changed) << "a new, unsaved entry";
    ASSERT_TRUE(r.rules().SaveEntry());

    const auto stored = r.StoredEntries();
    ASSERT_EQ(stored.size(), 2u);
    const store::EntryRecord& e = stored[1];
    EXPECT_EQ(e.Date, r.clock.today) << "the list's date";
    EXPECT_EQ(e.Customer_Number, "01ACME");
    EXPECT_EQ(e.Project_Number, "P100");
    EXPECT_EQ(e.Activity_Number, "CONS");
    EXPECT_EQ(e.Billing_Status, "1");
    EXPECT_EQ(e.Billing_Option, "4");
    EXPECT_EQ(e.Multiplier_Number, "01");
    EXPECT_EQ(e.Multiplier_Factor, Money(1.5));
    EXPECT_EQ(e.Hours, Money(7.5));
    EXPECT_EQ(e.Rate, Money(110));
    // 7.5 × 110 × 1.5 = 1237.5, at today's customer rate rather than the stored 130.
    EXPECT_EQ(e.Amount, Money(1237.5));
    // Approval is cleared on the copy, which leaves it open to change.
    EXPECT_EQ(e.Mgmt_Approval, "");
    EXPECT_EQ(e.Sec_Approval, "");
    EXPECT_EQ(e.On_Hold, "N");
    EXPECT_EQ(e.Description, "Retrofit planning");
    EXPECT_EQ(stored[0].ToStruct(), source.ToStruct()) << "the source is untouched";
}

}  // namespace
}  // namespace horavel::app
