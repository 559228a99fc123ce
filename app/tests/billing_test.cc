// Billing rates and amounts: the arithmetic and captions on their own, then the rate source,
// charge flags, multiplier and billing status as a user meets them in the edit area.

#include "app/rules/billing.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/rules/formats.h"
#include "app/tests/support/rules_rig.h"

namespace horavel::app {
namespace {

using codec::Currency;
using testing::FakeView;
using testing::Money;
using testing::RulesRig;

// The cases read ticks as ten-thousandths. Each product of two tick values is brought back to four
// places, halves round away from zero on both sides of zero, and a result too large for int64_t
// comes out as INT64_MAX.
TEST(BillingArithmetic, EachProductIsRoundedToFourPlacesHalfAwayFromZero) {
    struct Case {
        int64_t a, b, product;
    } cases[] = {
        {12345, 5000, 6173},            // 1.2345 x 0.5 = 0.61725 -> 0.6173
        {-12345, 5000, -6173},          // and away from zero below it
        {12344, 5000, 6172},            // 0.6172 exactly
        {3, 3333, 1},                   // 0.0003 x 0.3333 = 0.00009999 -> 0.0001
        {1, 4999, 0},                   // 0.0001 x 0.4999 -> 0
        {INT64_MAX, 20000, INT64_MAX},  // beyond the range: the largest value
    };
    for (const auto& c : cases) {
        // The streamed operands name the failing case in the message, since every case shares this
        // one line.
        EXPECT_EQ(MultiplyCurrency({c.a}, {c.b}).ticks, c.product) << c.a << " x " << c.b;
    }
}

TEST(BillingArithmetic, TheAmountRoundsAfterEachProduct) {
    // 7.5 hours x 100 = 750, then x 1.25 = 937.5, so neither product needs rounding; the next
    // check is the one that shows where rounding happens.
    EXPECT_EQ(EntryAmount(Money(7.5), Money(100), Money(1.25)), Money(937.5));
    // 0.33 x 33.333 = 10.99989 -> 10.9999; x 1.5 = 16.49985 -> 16.4999 (one rounding at the
    // end would give 16.4998).
    EXPECT_EQ(EntryAmount(Money(0.33), Money(33.333), Money(1.5)), Currency{164999});
    // A zero rate gives a zero amount whatever the hours and the multiplier.
    EXPECT_EQ(EntryAmount(Money(2), Currency{}, Money(1.5)), Currency{});
}

TEST(BillingCaptions, OptionsInTheCompanysWords) {
    store::OptionSettings o = store::fixtures::TypicalOptions();
    // Fields 7 and 8 replace the captions of the second and fourth items in the list below, so the
    // items follow the company's own words.
    o.fields[7] = "Consultant";
    o.fields[8] = "Client";
    EXPECT_EQ(BillingOptionItems(o, false),
              (std::vector<std::string>{"Application", "Consultant", "Division", "Client",
                                        "Project", "Activity"}));
    // With true, the list starts with an empty item ahead of the captions; the no-charge test
    // later shows the option box holding that blank item.
    EXPECT_EQ(BillingOptionItems(o, true).front(), "");
    o.fields[0] = "4";  // no division rates above setup level 3
    EXPECT_EQ(
        BillingOptionItems(o, false),
        (std::vector<std::string>{"Application", "Consultant", "Client", "Project", "Activity"}));
    // Codes follow each caption's position in the full list, so dropping Division does not
    // renumber Client: it stays "4". An empty or unknown caption maps to "0", and "0" maps back to
    // an empty caption.
    EXPECT_EQ(BillingOptionCode("Client", o), "4");
    EXPECT_EQ(BillingOptionCode("", o), "0");
    EXPECT_EQ(BillingOptionCode("Elsewhere", o), "0");
    EXPECT_EQ(BillingOptionText("3", o), "Division");
    EXPECT_EQ(BillingOptionText("0", o), "");
    o.fields[5] = "N";  // billing options not in use
    // With options off, the list is empty: even the leading blank item asked for with true is left
    // out.
    EXPECT_TRUE(BillingOptionItems(o, true).empty());
}

TEST(BillingCaptions, MultiplierCodesOfOneDigitGetALeadingZero) {
    // Only a lone digit is padded. A lone letter, two digits and empty text all pass through
    // unchanged.
    for (auto [typed, padded] :
         {std::pair{"5", "05"}, std::pair{"A", "A"}, std::pair{"12", "12"}, std::pair{"", ""}}) {
        EXPECT_EQ(PadMultiplierCode(typed), padded) << typed;
    }
}

// A company whose levels have the rates of one case.
store::fixtures::CompanyData RatedCompany(double activity, double project, double customer,
                                          double division, double employee,
                                          const char* setupLevel) {
    // Sets the rate on the first activity, project, customer and division records and on the
    // employee. A zero rate makes the rules pass over that level when they choose the rate source,
    // as the RateSource cases show. Options field 0 holds the setup level.
    auto c = testing::RulesCompany();
    c.options.fields[0] = setupLevel;
    c.activities[0].rate = Money(activity);
    c.projects[0].rate = Money(project);
    c.customers[0].rate = Money(customer);
    c.divisions[0].rate = Money(division);
    c.employee.rate = Money(employee);
    return c;
}

// Reading one row: {0,0,0,80,95,"4",...} has no activity, project or customer rate, and level 4
// uses no division rates, so the employee's 95 wins with option "2". When every usable level is 0,
// the option falls to "1" with rate 0. Authorities "1" and "2" never get the box.
TEST(RateSource, TheMostSpecificLevelWithARateWins) {
    // The rate is worked out whatever the employee's billing authority; only an employee who
    // may change the option ("3", "4") gets the option box, and never at setup levels 5 and 6.
    struct Case {
        double activity, project, customer, division, employee;
        const char* level;
        const char* authority;
        const char* option;
        double rate;
        bool optionEnabled;
    } cases[] = {
        {125, 130, 120, 80, 95, "1", "3", "6", 125, true},
        {0, 130, 120, 80, 95, "1", "3", "5", 130, true},
        {0, 0, 120, 80, 95, "1", "3", "4", 120, true},
        {0, 0, 120, 80, 95, "5", "3", "4", 120, false},
        {0, 0, 0, 80, 95, "2", "3", "3", 80, true},
        {0, 0, 0, 80, 95, "3", "3", "3", 80, true},
        {0, 0, 0, 80, 95, "4", "3", "2", 95, true},
        {0, 0, 0, 80, 95, "6", "3", "2", 95, false},
        {0, 0, 0, 0, 95, "1", "3", "2", 95, true},
        {0, 0, 0, 80, 0, "4", "3", "1", 0, true},
        {125, 130, 120, 80, 95, "1", "1", "6", 125, false},
        {0, 0, 120, 80, 95, "1", "2", "4", 120, false},
        {0, 0, 0, 80, 95, "2", "4", "3", 80, true},
        {0, 130, 120, 80, 95, "5", "4", "5", 130, false},
        {0, 0, 0, 80, 95, "6", "4", "2", 95, false},
    };
    for (const auto& c : cases) {
        // The trace labels each failure with its case, because all the cases share these
        // expectations.
        SCOPED_TRACE(std::string("level ") + c.level + " authority " + c.authority + " option " +
                     c.option);
        // A fresh company and rig for each case, so no entry, focus or flag carries over from the
        // previous case.
        auto company =
            RatedCompany(c.activity, c.project, c.customer, c.division, c.employee, c.level);
        company.employee.Billing_Authority = c.authority;
        RulesRig r(company);
        // Customer, project and activity are entered in order, and the option and rate are checked
        // only after the last of them.
        r.EnterCode("txtCustomer", "01ACME");
        r.EnterCode("txtProject", "P100");
        r.EnterCode("txtActivity", "CONS");
        EXPECT_EQ(r.entry().Billing_Option, c.option);
        // The entry's Billing_Option and the rules record's RateSource must agree for every case.
        EXPECT_EQ(r.rules().record().RateSource, c.option);
        EXPECT_EQ(r.entry().Rate, Money(c.rate));
        EXPECT_EQ(r.view().IsEnabled("cboBOption"), c.optionEnabled);
    }
}

TEST(RateSource, ANoChargeActivityAfterAnExpenseChargesNothingWhateverTheAuthority) {
    // Each authority is checked, including "1" and "2", whose employees do not get the billing
    // boxes.
    for (const char* authority : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(std::string("authority ") + authority);
        auto company = testing::RulesCompany();
        company.employee.Billing_Authority = authority;
        RulesRig r(company);
        r.EnterCode("txtCustomer", "01ACME");
        r.EnterCode("txtActivity", "MILE");
        // The expense is recorded first, so the entry already carries a nonzero amount that the
        // no-charge activity must then clear.
        r.view().Type("txtHours", "2");
        r.view().Leave();
        // 2 units x 0.58 = 1.16.
        ASSERT_EQ(r.entry().Amount, Money(1.16)) << "the expense: 2 units at .58";
        r.EnterCode("txtActivity", "ADMIN");  // a no-charge activity, "No Charge" by default
        EXPECT_EQ(r.entry().Billing_Status, "2");
        EXPECT_EQ(r.entry().Rate, Currency{});
        EXPECT_EQ(r.entry().Amount, Currency{});
        // The zero amount is shown as ".00", with no leading zero.
        EXPECT_EQ(r.view().Text("txtAmount"), ".00");
        EXPECT_TRUE(r.view().IsEnabled("cboBStatus")) << "the status can still be changed";
        r.view().Click("cmdOK");
        // Two stored entries are the fixture's existing one plus this new one. The message count
        // is streamed so a failed save shows how many messages came up.
        ASSERT_EQ(r.StoredEntries().size(), 2u) << r.messages.texts().size();
        const store::EntryRecord stored = r.StoredEntries()[1];
        EXPECT_EQ(stored.Billing_Status, "2");
        EXPECT_EQ(stored.Rate, Currency{});
        EXPECT_EQ(stored.Amount, Currency{});
        // The hours survive even though the rate and amount are cleared.
        EXPECT_EQ(stored.Hours, Money(2));
    }
}

TEST(RateSource, ANoChargeCustomerOrActivityChoosesTheSourceButCharges0) {
    // The default rig company has a customer "01FREE" whose no-charge setting raises the NoCharge
    // flag on its own.
    RulesRig r;
    r.EnterCode("txtCustomer", "01FREE");
    r.EnterCode("txtActivity", "CONS");
    EXPECT_TRUE(r.rules().flags().NoCharge);
    // The rate source is still chosen as usual (activity level, "6"), but the rate it yields is 0.
    EXPECT_EQ(r.entry().Billing_Option, "6");
    EXPECT_EQ(r.entry().Rate, Currency{});
    r.view().Type("txtHours", "4");
    r.view().Leave();
    // Hours typed after that still give a zero amount.
    EXPECT_EQ(r.entry().Amount, Currency{});
}

TEST(RateSource, AReferenceRecordMissingAtRateTimeGivesRate0) {
    auto company = RatedCompany(0, 0, 120, 80, 95, "1");
    RulesRig r(company);
    r.EnterCode("txtCustomer", "01ACME");
    r.EnterCode("txtActivity", "CONS");
    // The first rate comes from the customer level, because the activity and project levels have
    // no rate.
    EXPECT_EQ(r.entry().Rate, Money(120));
    // The customer vanishes from its database; choosing its level again reads rate 0.
    store::Databases& db = r.program.databases();
    const store::Handle customers = db.handle(store::Db::kCustomers);
    // The key is padded to the customer key width before the lookup in the in-memory store.
    r.memory.FindKey(customers, 0, store::PadKey("01ACME", store::kCustomerKeyWidth));
    r.memory.DeleteRecord(customers, 2);
    // Switching to another option and back makes the rules read the customer level again, and this
    // time they find no record.
    r.view().Choose("cboBOption", "Application");
    r.view().Choose("cboBOption", "Customer");
    EXPECT_EQ(r.entry().Rate, Currency{});
}

class MoneyTest : public ::testing::Test {
  protected:
    // Only the customer level has a rate (100), at setup level 1, so each test in this fixture
    // starts from a rate of 100 with option "4".
    static store::fixtures::CompanyData Company() {
        auto c = RatedCompany(0, 0, 100, 0, 0, "1");
        c.employee.Billing_Authority = "4";  // may also type the rate
        return c;
    }
    // Each TEST_F gets its own fixture object, so every test starts with a freshly built rig.
    RulesRig rig{Company()};
    FakeView& view() { return rig.view(); }
    const store::EntryRecord& entry() { return rig.entry(); }
    // Leaves an entry of 7.5 hours at rate 100, which is an amount of 750 with no multiplier.
    void TypeEntry() {
        rig.EnterCode("txtCustomer", "01ACME");
        rig.EnterCode("txtActivity", "CONS");
        view().Type("txtHours", "7.5");
        view().Leave();
    }
};

TEST_F(MoneyTest, ANewTimeEntryShowsItsNumbersWithoutALeadingZero) {
    // Before anything is typed, hours show ".00" and the factor shows "1.0000" in a locked box.
    EXPECT_EQ(view().Text("txtHours"), ".00");
    EXPECT_EQ(view().Text("txtMultiplierFactor"), "1.0000");
    EXPECT_TRUE(view().locked["txtMultiplierFactor"]);
}

TEST_F(MoneyTest, TheMultiplierScalesTheShownRateAndTheAmountNeverTheStoredRate) {
    TypeEntry();
    EXPECT_EQ(view().focused, "txtRate") << "Tab from hours, for an employee who types rates";
    // "5" is padded to "05", whose factor is 1.25. The shown rate is 100 x 1.25 = 125.000 and the
    // amount is 7.5 x 100 x 1.25 = 937.5, but the stored rate stays 100.
    rig.EnterCode("txtMultiplierCode", "5");
    EXPECT_EQ(view().Text("txtMultiplierCode"), "05");
    EXPECT_EQ(entry().Multiplier_Number, "05");
    EXPECT_EQ(entry().Multiplier_Factor, Money(1.25));
    EXPECT_EQ(view().Text("txtMultiplierFactor"), "1.2500");
    EXPECT_EQ(view().Text("txtRate"), "125.000");
    EXPECT_EQ(entry().Rate, Money(100));
    EXPECT_EQ(entry().Amount, Money(937.5));
    EXPECT_EQ(view().Text("txtAmount"), "937.50");

    // A multiplier not found goes back to the code the box had, with that code's factor.
    rig.EnterCode("txtMultiplierCode", "77");
    EXPECT_EQ(entry().Multiplier_Number, "05");
    EXPECT_EQ(entry().Multiplier_Factor, Money(1.25));
    EXPECT_EQ(entry().Amount, Money(937.5));

    // Typing a rate clears the multiplier.
    view().Type("txtRate", "90");
    view().Leave();
    // Amount is 7.5 x 90 = 675, since the factor has gone back to 1.
    EXPECT_EQ(entry().Rate, Money(90));
    EXPECT_EQ(entry().Multiplier_Number, "");
    EXPECT_EQ(view().Text("txtMultiplierCode"), "");
    EXPECT_EQ(entry().Multiplier_Factor, Money(1));
    EXPECT_EQ(entry().Amount, Money(675));
    EXPECT_EQ(entry().Rate_Overridden, "N") << "the rules never set it";
}

TEST_F(MoneyTest, TheStoredFactorIsTheStoredCodesWhateverWasTypedInTheBox) {
    // The multiplier box's text after each key, then Tab and OK, or OK by its shortcut without
    // leaving the box (which checks the typed code as Tab would).
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        bool tabFirst;
        const char* code;
        double factor;
    } cases[] = {
        {"05 typed and erased, Tab", {"0", "05", "0", ""}, true, "", 1},
        {"05 typed and erased, shortcut", {"0", "05", "0", ""}, false, "", 1},
        {"1 typed and erased, Tab", {"1", ""}, true, "", 1},
        {"1 typed and erased, shortcut", {"1", ""}, false, "", 1},
        {"05 typed, shortcut", {"0", "05"}, false, "05", 1.25},
        {"5 typed, shortcut", {"5"}, false, "05", 1.25},
        {"01 typed, then 05 and back to 01, Tab",
         {"0", "01", "0", "05", "0", "01"},
         true,
         "01",
         1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case. Its base amount is 7.5 x 100 = 750, so the expected amount is
        // 750 x factor.
        RulesRig r{Company()};
        r.EnterCode("txtCustomer", "01ACME");
        r.EnterCode("txtActivity", "CONS");
        r.view().Type("txtHours", "7.5");
        r.view().Leave();
        // Each string is the box's whole text after one keystroke, which replays typing and
        // erasing character by character.
        for (const std::string& text : c.keys) r.view().Type("txtMultiplierCode", text);
        if (c.tabFirst) {
            r.view().Leave();
            EXPECT_EQ(r.view().Text("txtMultiplierCode"), c.code);
            // FormatEntryNumber builds the expected text with 4 places for the factor and 2 for
            // the amount, the same precision the boxes show.
            EXPECT_EQ(r.view().Text("txtMultiplierFactor"), FormatEntryNumber(Money(c.factor), 4));
            EXPECT_EQ(r.view().Text("txtAmount"), FormatEntryNumber(Money(750 * c.factor), 2));
        }
        // Clicking OK through the list skips the Leave that a Tab would cause when tabFirst is
        // false, which is the shortcut path.
        r.list().ButtonClicked("cmdOK");
        // No question may be put to the user on either path.
        EXPECT_TRUE(r.messages.asked.empty());
        ASSERT_EQ(r.StoredEntries().size(), 2u);
        const store::EntryRecord stored = r.StoredEntries()[1];
        EXPECT_EQ(stored.Multiplier_Number, c.code);
        EXPECT_EQ(stored.Multiplier_Factor, Money(c.factor));
        EXPECT_EQ(stored.Rate, Money(100));
        EXPECT_EQ(stored.Amount, Money(750 * c.factor));
    }
}

TEST_F(MoneyTest, NumbersAreTypedAndShownWithTheLocalesDecimalSeparator) {
    struct Case {
        const char* point;
        const char* hours;
        const char* rate;
        const char* shownHours;
        const char* shownRate;
        const char* shownAmount;
        double storedRate;
    } cases[] = {
        {",", "7,5", "1,5", "7,50", "1,500", "11,25", 1.5},
        {",", "7,5", "1.5", "7,50", ",000", ",00", 0},  // a point is no number here
        {".", "7.5", "1.5", "7.50", "1.500", "11.25", 1.5},
        {".", "7.5", "1,5", "7.50", "15.000", "112.50", 15},  // a grouping comma
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.point) + " " + c.rate);
        RulesRig r{Company()};
        // The view's decimalPoint drives both how typed text is parsed and how numbers are shown.
        r.view().decimalPoint = c.point;
        r.EnterCode("txtCustomer", "01ACME");
        r.EnterCode("txtActivity", "CONS");
        r.view().Type("txtHours", c.hours);
        r.view().Leave();
        r.view().Type("txtRate", c.rate);
        r.view().Leave();
        EXPECT_EQ(r.view().Text("txtHours"), c.shownHours);
        EXPECT_EQ(r.view().Text("txtRate"), c.shownRate);
        EXPECT_EQ(r.view().Text("txtAmount"), c.shownAmount);
        // Even the untouched factor is shown with the locale's separator.
        EXPECT_EQ(r.view().Text("txtMultiplierFactor"), std::string("1") + c.point + "0000");
        r.view().Click("cmdOK");
        ASSERT_EQ(r.StoredEntries().size(), 2u);
        // Whatever the locale, the stored hours are 7.5.
        EXPECT_EQ(r.StoredEntries()[1].Hours, Money(7.5));
        EXPECT_EQ(r.StoredEntries()[1].Rate, Money(c.storedRate));
    }
}

TEST_F(MoneyTest, NoChargeClearsTheMoneyAndEmptiesTheOption) {
    TypeEntry();
    // A multiplier is set first, so that No Charge has one to clear.
    rig.EnterCode("txtMultiplierCode", "01");
    view().Choose("cboBStatus", "No Charge");
    EXPECT_EQ(entry().Billing_Status, "2");
    EXPECT_EQ(entry().Multiplier_Number, "");
    EXPECT_EQ(entry().Multiplier_Factor, Money(1));
    EXPECT_EQ(entry().Rate, Currency{});
    EXPECT_EQ(entry().Amount, Currency{});
    EXPECT_EQ(entry().Billing_Option, "0");
    // The option box gains a blank first item and shows it, which lines up with the empty caption
    // for code "0".
    EXPECT_EQ(view().items["cboBOption"].front(), "");
    EXPECT_EQ(view().Text("cboBOption"), "");
    EXPECT_FALSE(view().IsEnabled("cboBOption"));
    EXPECT_FALSE(view().IsEnabled("txtRate"));
    // Focus moves to hours, because the option and rate boxes are now disabled.
    EXPECT_EQ(view().focused, "txtHours");

    view().Choose("cboBStatus", "Billable");
    EXPECT_EQ(entry().Billing_Status, "1");
    // Going back to Billable chooses the customer level again and restores its rate of 100. Focus
    // goes to the option box, which is enabled again.
    EXPECT_EQ(entry().Billing_Option, "4");
    EXPECT_EQ(entry().Rate, Money(100));
    EXPECT_EQ(view().focused, "cboBOption");
}

TEST_F(MoneyTest, ApplicationHidesTheRateAndLeavesItAsItWas) {
    TypeEntry();
    view().Choose("cboBOption", "Application");
    EXPECT_EQ(entry().Billing_Option, "1");
    // Choosing Application leaves the stored rate of 100 untouched; it only hides the money boxes
    // listed below.
    EXPECT_EQ(entry().Rate, Money(100));
    for (const char* c : {"txtMultiplierCode", "txtMultiplierFactor", "txtRate", "txtAmount"}) {
        EXPECT_FALSE(view().IsVisible(c)) << c;
    }
    EXPECT_EQ(view().focused, "txtHours");
    view().Choose("cboBOption", "Employee");
    // Choosing Employee reads the employee level, whose rate is 0, and the boxes come back with
    // focus on the multiplier code.
    EXPECT_EQ(entry().Rate, Money(0)) << "this company's employee has no rate";
    EXPECT_TRUE(view().IsVisible("txtMultiplierCode"));
    EXPECT_EQ(view().focused, "txtMultiplierCode");
}

TEST_F(MoneyTest, TheNumberBoxesKeepTheirMasks) {
    rig.EnterCode("txtCustomer", "01ACME");
    rig.EnterCode("txtActivity", "CONS");
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"txtHours", "12", "12"},
        {"txtHours", "123", "12"},  // hours of time: 2 and 2
        {"txtHours", "1.255", "1.25"},
        {"txtHours", "1x", ".00"},
        {"txtRate", "12345.678", "12345.678"},
        {"txtRate", "123456", "12345"},
        {"txtRate", "x", ".000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        // The box is cleared first. Each key is then added to the end of its current text, so the
        // mask sees every intermediate text, and rejects or reformats it.
        view().Type(c.box, "");
        for (const char* key = c.typed; *key != 0; ++key) {
            view().Type(c.box, view().Text(c.box) + *key);  // a key at the end of the text
        }
        // Per the cases, hours take two integer and two decimal digits and rate takes five and
        // three. Text with a non-number key ends up as the formatted zero.
        EXPECT_EQ(view().Text(c.box), c.shown);
    }
    // Units of an expense take five integer digits.
    rig.EnterCode("txtActivity", "MILE");
    view().Type("txtHours", "");
    for (const char key : std::string("123456"))
        view().Type("txtHours", view().Text("txtHours") + key);
    // After the switch to an expense activity, hours take five integer digits, so the sixth key is
    // dropped.
    EXPECT_EQ(view().Text("txtHours"), "12345");
}

TEST_F(MoneyTest, AStoredAmountShowsWithoutGrouping) {
    auto company = Company();
    company.entries[0].Hours = Money(50);
    company.entries[0].Rate = Money(246.91);
    company.entries[0].Billing_Option = "4";
    RulesRig r(company);
    r.list().RowChosen(0);
    // 50 x 246.91 = 12345.5, shown as "12345.50" with no group separator.
    EXPECT_EQ(r.view().Text("txtAmount"), "12345.50");
    EXPECT_EQ(r.view().Text("txtHours"), "50.00");
}

TEST(BillingControls, SetupLevelsFiveAndSixKeepTheOptionDisabled) {
    // However the entry came to be billable on screen, the option box stays disabled at
    // levels 5 and 6.
    struct Way {
        const char* name;
        // Each way is a different path by which an entry becomes billable on screen, run against a
        // fresh rig.
        std::function<void(RulesRig&)> act;
    } ways[] = {
        {"stored entry shown", [](RulesRig& r) { r.list().RowChosen(0); }},
        {"activity entered",
         [](RulesRig& r) {
             r.EnterCode("txtCustomer", "01ACME");
             r.EnterCode("txtActivity", "CONS");
         }},
        {"status made billable again",
         [](RulesRig& r) {
             r.list().RowChosen(0);
             r.view().Choose("cboBStatus", "No Charge");
             r.view().Choose("cboBStatus", "Billable");
         }},
        {"approval lifted",
         [](RulesRig& r) {
             r.list().RowChosen(0);
             r.view().Click("chkApproved");
             r.view().Click("chkApproved");
         }},
    };
    for (const auto& way : ways) {
        for (const char* level : {"4", "5", "6"}) {
            SCOPED_TRACE(std::string(way.name) + ", level " + level);
            auto company = RatedCompany(125, 0, 0, 0, 0, level);
            // Field 3 is set to "Y" so the approval checkbox path has a lock to lift.
            company.options.fields[3] = "Y";  // Lock_Approved
            RulesRig r(company);
            way.act(r);
            EXPECT_EQ(r.entry().Billing_Status, "1");
            // Comparing through string_view compares the level text, not the pointer. Only level 4
            // enables the box.
            EXPECT_EQ(r.view().IsEnabled("cboBOption"), std::string_view(level) == "4");
        }
    }
}

TEST(BillingControls, AnEmployeeWithoutBillingAuthoritySeesNoBilling) {
    auto company = testing::RulesCompany();
    // Authority "1" hides every billing box listed below.
    company.employee.Billing_Authority = "1";
    RulesRig r(company);
    r.EnterCode("txtCustomer", "01ACME");
    r.EnterCode("txtActivity", "CONS");
    for (const char* c : {"cboBOption", "txtMultiplierCode", "txtRate", "txtAmount"}) {
        EXPECT_FALSE(r.view().IsVisible(c)) << c;
    }
    // 125 is the rig company's rate for CONS, which is still worked out even though the employee
    // cannot see it.
    EXPECT_EQ(r.entry().Rate, Money(125)) << "the rate is still worked out";
}

TEST(Lookups, F2OpensTheLookupWithTheTypedTextAndTakesTheChoice) {
    RulesRig r;
    r.view().Type("txtCustomer", "01a");
    r.secondary.lookupAnswers = {{false, "01BOLT"}};
    // F2 reaches the rules as a kLookup edit event carrying the typed text. The lookup starts from
    // that text in upper case ("01a" becomes "01A").
    r.list().Edited({"txtCustomer", EditEvent::Kind::kLookup, "01a"});
    ASSERT_EQ(r.secondary.lookups.size(), 1u);
    EXPECT_EQ(r.secondary.lookups[0].title, "Customer");
    EXPECT_EQ(r.secondary.lookups[0].startText, "01A");
    // The lookup ran with DialogOpen set, as recorded in dialogOpenDuring, and the flag is cleared
    // once it returns.
    EXPECT_TRUE(r.secondary.dialogOpenDuring.back());
    EXPECT_FALSE(r.program.flags().DialogOpen);
    EXPECT_EQ(r.entry().Customer_Number, "01BOLT");
    EXPECT_EQ(r.view().Text("txtCustomer"), "01BOLT");
    EXPECT_EQ(r.view().focused, "txtProject");
    // The chosen code fills the entry and the box, focus moves to the next box, and the list is
    // marked changed.
    EXPECT_TRUE(r.list().state().Changed);

    r.secondary.lookupAnswers = {{false, "P200"}};
    r.view().Click("cmdProject");
    EXPECT_EQ(r.secondary.lookups[1].title, "Project");
    // The project lookup is passed the customer just chosen.
    EXPECT_EQ(r.secondary.lookups[1].projectCustomer, "01BOLT");
    EXPECT_EQ(r.entry().Project_Number, "P200");
    EXPECT_EQ(r.view().focused, "txtActivity");

    r.secondary.lookupAnswers = {{false, "MILE"}};
    r.view().Click("cmdActivity");
    EXPECT_EQ(r.entry().Activity_Number, "MILE");
    EXPECT_EQ(r.rules().record().IsExpense, "Y");
    // MILE is marked as an expense, and focus skips straight to hours.
    EXPECT_EQ(r.view().focused, "txtHours");
}

TEST(Lookups, ACancelledLookupChecksTheTypedCode) {
    RulesRig r;
    r.EnterCode("txtCustomer", "01ACME");
    r.view().Type("txtCustomer", "01ZZZ");
    // No answer is queued, so this lookup is the cancelled case the test name describes.
    r.view().Click("cmdCustomer");
    EXPECT_EQ(r.secondary.lookups.at(0).startText, "01ZZZ");
    // The typed 01ZZZ is checked, is not found, and the earlier 01ACME is put back with its whole
    // text selected (0 to 6).
    EXPECT_EQ(r.entry().Customer_Number, "01ACME") << "the code not found is put back";
    EXPECT_EQ(r.view().selection["txtCustomer"], std::make_pair(0, 6));
    // The cancel flag is reset once the typed code has been checked.
    EXPECT_FALSE(r.rules().flags().LookupCancelled);
}

TEST(Lookups, TheMultiplierLookupPadsTheCodeAndTheProjectWaitsForACustomer) {
    RulesRig r;
    // The project button is disabled, and an F2 event on the project box opens no lookup, until a
    // customer is entered.
    EXPECT_FALSE(r.view().IsEnabled("cmdProject"));
    r.list().Edited({"txtProject", EditEvent::Kind::kLookup, ""});
    EXPECT_TRUE(r.secondary.lookups.empty());
    r.EnterCode("txtCustomer", "01ACME");
    r.EnterCode("txtActivity", "CONS");
    r.view().Type("txtMultiplierCode", "5");
    r.secondary.lookupAnswers = {{false, "01"}};
    r.view().Click("cmdMultiplier");
    EXPECT_EQ(r.secondary.lookups.at(0).title, "Billing Rate Multiplier");
    // The typed "5" reaches the lookup already padded to "05". The chosen "01" then brings its
    // factor, 1.5.
    EXPECT_EQ(r.secondary.lookups.at(0).startText, "05");
    EXPECT_EQ(r.entry().Multiplier_Number, "01");
    EXPECT_EQ(r.entry().Multiplier_Factor, Money(1.5));
    EXPECT_EQ(r.view().Text("txtMultiplierFactor"), "1.5000");
}

TEST(KeyboardFlow, EnterMovesOnAndTheActivityLeadsOnByItsSettings) {
    struct Case {
        const char* authority;
        const char* activity;
        const char* next;
    } cases[] = {
        {"3", "CONS", "cboBOption"},
        {"2", "CONS", "txtHours"},
        {"3", "MILE", "txtHours"},
        {"3", "ADMIN", "txtHours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.authority) + c.activity);
        auto company = testing::RulesCompany();
        company.employee.Billing_Authority = c.authority;
        RulesRig r(company);
        // Every step checks focus, so the whole Enter order from the date box to the description
        // is pinned down.
        EXPECT_EQ(r.view().focused, "dtpDate");
        r.view().PressEnter("dtpDate");
        EXPECT_EQ(r.view().focused, "txtCustomer");
        r.view().Type("txtCustomer", "01ACME");
        r.view().PressEnter("txtCustomer");
        EXPECT_EQ(r.view().focused, "txtProject");
        // Enter on an empty project moves on without asking for a code.
        r.view().PressEnter("txtProject");
        EXPECT_EQ(r.view().focused, "txtActivity");
        r.view().Type("txtActivity", c.activity);
        r.view().PressEnter("txtActivity");
        EXPECT_EQ(r.view().focused, c.next);
        r.view().Type("txtHours", "2");
        r.view().PressEnter("txtHours");
        EXPECT_EQ(r.view().focused, "txtDescription");
    }
}

TEST(KeyboardFlow, EnterOnACodeNotFoundKeepsTheFocus) {
    RulesRig r;
    r.view().Type("txtCustomer", "NOPE");
    r.view().PressEnter("txtCustomer");
    // A code not found keeps the focus and empties the box, since there was no earlier code to
    // restore.
    EXPECT_EQ(r.view().focused, "txtCustomer");
    EXPECT_EQ(r.view().Text("txtCustomer"), "");
}

}  // namespace
}  // namespace horavel::app
