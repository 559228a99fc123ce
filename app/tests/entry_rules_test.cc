// The entry rules without a window: codes, expenses, approval, validation, saving, undoing and
// deleting, driven through the events the window raises.

#include <gtest/gtest.h>

#include <functional>

#include "app/tests/support/rules_rig.h"

namespace horavel::app {
namespace {

using codec::Currency;
using codec::DateTime;
using testing::FakeView;
using testing::Money;
using testing::RulesRig;

// Each test gets a fresh rig with the default rules company. The helpers reach that rig's view and
// its current entry.
class EntryRulesTest : public ::testing::Test {
  protected:
    RulesRig rig;
    FakeView& view() { return rig.view(); }
    const store::EntryRecord& entry() { return rig.entry(); }
    // A billable time entry for 01ACME / P100 / CONS, 2 hours, typed in.
    void TypeTimeEntry() {
        rig.EnterCode("txtCustomer", "01ACME");
        rig.EnterCode("txtProject", "P100");
        rig.EnterCode("txtActivity", "CONS");
        view().Type("txtHours", "2");
        view().Leave();
    }
};

// Each case names a box, a code that is found and a code that is not. The empty code checks that
// clearing a code box restores the last valid code instead of blanking it.
TEST_F(EntryRulesTest, ACodeNotFoundGoesBackToItsFocusValueSelectedAndKeepsTheFocus) {
    struct Case {
        const char* box;
        const char* valid;
        const char* wrong;
    } cases[] = {
        {"txtCustomer", "01ACME", "01NOPE"}, {"txtProject", "P100", "P999"},
        {"txtActivity", "CONS", "NOPE"},     {"txtMultiplierCode", "01", "77"},
        {"txtCustomer", "01ACME", ""},  // a code can be replaced, not removed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.wrong);
        // A fresh rig for each case, so a refused code from one case cannot carry over into the
        // next.
        RulesRig r;
        r.EnterCode("txtCustomer", "01ACME");
        r.EnterCode("txtProject", "P100");
        r.EnterCode("txtActivity", "CONS");
        // The multiplier box starts empty, so it needs a valid code before there is one to go back
        // to.
        if (std::string_view(c.box) == "txtMultiplierCode") r.EnterCode(c.box, c.valid);
        // Clear the messages first, so the check below sees only what typing the wrong code
        // produced.
        r.messages.asked.clear();

        r.view().Type(c.box, c.wrong);
        r.view().Leave();
        EXPECT_EQ(r.view().Text(c.box), c.valid);
        EXPECT_TRUE(r.rules().flags().CodeInvalid);
        EXPECT_EQ(r.view().focused, c.box) << "the focus stays on a code not found";
        // A selection from 0 to the code's length means the whole restored code is selected. For
        // "01ACME" that is (0, 6).
        EXPECT_EQ(r.view().selection[c.box], std::make_pair(0, int(std::string(c.valid).size())));
        EXPECT_TRUE(r.messages.asked.empty()) << "no message for a code not found";
    }
}

TEST_F(EntryRulesTest, CodesAreTakenInCapitalsWithoutBlanksAround) {
    // Blanks around the code and lower case are both accepted. The stored and shown code is
    // trimmed and upper-cased.
    rig.EnterCode("txtCustomer", " 01acme  ");
    EXPECT_EQ(entry().Customer_Number, "01ACME");
    EXPECT_EQ(view().Text("txtCustomer"), "01ACME");
    EXPECT_FALSE(rig.rules().flags().CodeInvalid);
    EXPECT_TRUE(view().IsEnabled("txtProject"));
    // A valid customer enables the project box and puts it in the tab order.
    EXPECT_TRUE(view().tabStop["txtProject"]);
}

TEST_F(EntryRulesTest, TheProjectFollowsTheCustomer) {
    EXPECT_FALSE(view().IsEnabled("txtProject")) << "no customer yet";
    EXPECT_FALSE(view().tabStop["txtProject"]);
    rig.EnterCode("txtCustomer", "01ACME");
    rig.EnterCode("txtProject", "P100");
    // Changing the customer clears a project that the new customer does not have.
    rig.EnterCode("txtCustomer", "01BOLT");
    EXPECT_EQ(entry().Project_Number, "") << "P100 is not a project of 01BOLT";
    EXPECT_EQ(view().Text("txtProject"), "");
}

// MILE is an expense activity and ADMIN a time activity. Switching between them relabels the hours
// box, swaps the controls shown and sets the rate and the status.
TEST_F(EntryRulesTest, ActivitySetsKindStatusAndRate) {
    rig.EnterCode("txtCustomer", "01ACME");
    rig.EnterCode("txtActivity", "MILE");
    EXPECT_EQ(rig.rules().record().IsExpense, "Y");
    EXPECT_EQ(view().Text("lblHours"), "Units");
    EXPECT_TRUE(view().IsVisible("chkReimburse"));
    EXPECT_FALSE(view().IsVisible("cboBOption"));
    EXPECT_FALSE(view().IsVisible("txtMultiplierCode"));
    EXPECT_TRUE(view().IsVisible("txtRate"));
    EXPECT_EQ(entry().Rate, Money(0.58)) << "an expense takes the activity's rate";
    // The rate box shows three decimals with the zero before the point dropped, so 0.58 reads
    // ".580".
    EXPECT_EQ(view().Text("txtRate"), ".580");
    EXPECT_EQ(view().Text("txtMultiplierFactor"), "1.0000");
    // The amount is computed for an expense, so its box is locked and skipped by Tab.
    EXPECT_TRUE(view().locked["txtAmount"]);
    EXPECT_FALSE(view().tabStop["txtAmount"]);
    // After the activity is accepted, the focus moves on to the hours box.
    EXPECT_EQ(view().focused, "txtHours");

    rig.EnterCode("txtActivity", "ADMIN");
    EXPECT_EQ(rig.rules().record().IsExpense, "N");
    EXPECT_EQ(view().Text("lblHours"), "Hours");
    EXPECT_EQ(entry().Billing_Status, "2") << "the activity's default status";
    EXPECT_EQ(view().Text("cboBStatus"), "No Charge");
    EXPECT_FALSE(view().IsVisible("chkReimburse"));
}

TEST_F(EntryRulesTest, ExpensesAreRefusedWhereTheCompanyForbidsThem) {
    auto company = testing::RulesCompany();
    // With expenses forbidden, the stored row pushed below is an old expense that is refused when
    // shown.
    company.options.fields[6] = "N";  // Expenses_Allowed
    company.entries.push_back(testing::Entry("01ACME", "", "MILE", DateTime::FromCivil(2024, 3, 5),
                                             100000, 5800, "Old expense"));
    RulesRig r(company);
    r.EnterCode("txtCustomer", "01ACME");
    r.EnterCode("txtActivity", "MILE");
    EXPECT_EQ(r.messages.texts(),
              std::vector<std::string>{"You are not allowed to enter expenses."});
    EXPECT_EQ(r.messages.asked[0].icon, Icon::kExclamation);
    EXPECT_EQ(r.entry().Activity_Number, "");
    EXPECT_EQ(r.view().Text("txtActivity"), "");
    EXPECT_EQ(r.rules().record().IsExpense, "N");
    // The refused activity is cleared and keeps the focus, so a time activity can be typed.
    EXPECT_EQ(r.view().focused, "txtActivity");

    // A stored expense shown later is refused the same way: its activity is emptied and the
    // entry counts as changed, so it cannot be saved as it stands.
    r.messages.asked.clear();
    // A queued No answers any question raised by moving off the typed new entry, so that entry is
    // not saved.
    r.messages.answers = {Answer::kNo};
    // Row 1 is the expense pushed above, since the company's own entry is row 0.
    r.list().RowChosen(1);
    EXPECT_EQ(r.messages.texts().back(), "You are not allowed to enter expenses.");
    EXPECT_EQ(r.entry().Activity_Number, "");
    EXPECT_EQ(r.entry().Rate, Currency{});
    // Clearing the rate along with the activity makes the shown entry differ from the stored one,
    // so it counts as changed.
    EXPECT_TRUE(r.list().state().Changed);
}

TEST_F(EntryRulesTest, ValidateEntryNamesTheFirstFaultAndFocusesItsField) {
    auto required = testing::RulesCompany();
    required.options.fields[11] = "Y";  // Project_Required
    // The three label options carry blanks around them. The messages below expect them trimmed, as
    // in "Invalid Client Code.".
    required.options.fields[8] = "  Client ";
    required.options.fields[9] = " Engagement";
    required.options.fields[10] = "Service ";
    // The sync side can leave an entry without a billing status; the rules never do.
    required.entries[0].Billing_Status = "";
    // Each case fills only part of an entry and names the one message OK must give, the box it
    // focuses and the short tag left in ErrorField.
    struct Case {
        const char* name;
        std::function<void(RulesRig&)> type;
        const char* message;
        const char* field;
        const char* tag;
    } cases[] = {
        {"nothing typed", [](RulesRig& r) { r.view().Type("txtDescription", "x"); },
         "Invalid Client Code.", "txtCustomer", "Cust"},
        {"no project",
         [](RulesRig& r) {
             r.EnterCode("txtCustomer", "01ACME");
             r.EnterCode("txtActivity", "CONS");
         },
         "Invalid Engagement Code.", "txtProject", "Proj"},
        {"no activity",
         [](RulesRig& r) {
             r.EnterCode("txtCustomer", "01ACME");
             r.EnterCode("txtProject", "P100");
         },
         "Invalid Service Code.", "txtActivity", "Acti"},
        {"no billing status",
         [](RulesRig& r) {
             // Only the stored entry lacks a billing status, because its status was cleared above.
             // It is then changed so that OK has something to save.
             r.list().RowChosen(0);
             r.view().Type("txtDescription", "x");
         },
         "Invalid Billing Status.", "cboBStatus", "BSta"},
        {"no hours",
         [](RulesRig& r) {
             r.EnterCode("txtCustomer", "01ACME");
             r.EnterCode("txtProject", "P100");
             r.EnterCode("txtActivity", "CONS");
         },
         "Invalid Hours.", "txtHours", "Hrs"},
        {"no units",
         [](RulesRig& r) {
             r.EnterCode("txtCustomer", "01ACME");
             r.EnterCode("txtProject", "P100");
             r.EnterCode("txtActivity", "MILE");
         },
         "Invalid Units.", "txtHours", "Hrs"},
        {"no rate",
         [](RulesRig& r) {
             r.EnterCode("txtCustomer", "01ACME");
             r.EnterCode("txtProject", "P100");
             r.EnterCode("txtActivity", "MILE");
             r.view().Type("txtHours", "3");
             // Emptying the rate box after the activity filled it leaves an expense with no rate.
             r.view().Type("txtRate", "");
             r.view().Leave();
         },
         "Invalid Rate.", "txtRate", "Rate"},
        {"no amount",
         [](RulesRig& r) {
             r.EnterCode("txtCustomer", "01ACME");
             r.EnterCode("txtProject", "P100");
             r.EnterCode("txtActivity", "MILE");
             // 0.01 units at 0.001 give 0.00001, which is below one tick (0.0001), so the amount
             // is zero. The fault is reported on the hours box.
             r.view().Type("txtHours", ".01");
             r.view().Type("txtRate", ".001");
             r.view().Leave();
         },
         "Invalid Amount.", "txtHours", "Hrs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RulesRig r(required);
        c.type(r);
        // Only the messages raised by OK count, not those raised while the entry was typed.
        r.messages.asked.clear();
        r.view().Click("cmdOK");
        // ASSERT so that the checks on asked[0] below never index an empty list.
        ASSERT_EQ(r.messages.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(r.messages.asked[0].icon, Icon::kExclamation);
        EXPECT_EQ(r.view().focused, c.field);
        EXPECT_EQ(r.rules().record().ErrorField, c.tag);
        EXPECT_TRUE(r.list().state().Changed) << "the entry stays on screen";
        // The required company holds one entry, so a size of one means nothing was added.
        EXPECT_EQ(r.StoredEntries().size(), 1u);
    }
}

TEST_F(EntryRulesTest, AnExpenseThatIsNotBillableNeedsNoUnitsOrRate) {
    rig.EnterCode("txtCustomer", "01ACME");
    rig.EnterCode("txtActivity", "MILE");
    // A No Charge expense saves with neither units nor rate, which the "no units" and "no rate"
    // cases above would refuse.
    view().Choose("cboBStatus", "No Charge");
    view().Click("cmdOK");
    EXPECT_TRUE(rig.messages.asked.empty()) << rig.messages.texts().front();
    EXPECT_EQ(rig.StoredEntries().size(), 2u);
}

TEST_F(EntryRulesTest, SavingANewEntryAddsItsNineteenFieldsAndReloads) {
    TypeTimeEntry();
    view().Type("txtDescription", "Commissioning");
    view().Click("chkOnHold");
    view().Click("cmdOK");
    EXPECT_TRUE(rig.messages.asked.empty());
    const auto stored = rig.StoredEntries();
    ASSERT_EQ(stored.size(), 2u);
    store::EntryRecord expected;
    expected.Customer_Number = "01ACME";
    expected.Project_Number = "P100";
    expected.Activity_Number = "CONS";
    // A new entry takes its date from the rig's clock.
    expected.Date = rig.clock.today;
    expected.Billing_Status = "1";
    expected.On_Hold = "Y";
    expected.Billing_Option = "6";  // the activity has a rate
    expected.Rate_Overridden = "N";
    expected.Reimburse = "N";
    expected.Hours = Money(2);
    expected.Rate = Money(125);
    // CONS's rate of 125 times 2 hours gives the amount of 250.
    expected.Amount = Money(250);
    expected.Multiplier_Factor = Money(1);
    expected.Description = "Commissioning";
    EXPECT_EQ(stored[1], expected);
    EXPECT_FALSE(rig.list().state().Changed);
    EXPECT_TRUE(rig.list().state().IsNew) << "the list is reloaded with a blank entry";
    // After the save the list holds both entries, the stored one and the new one.
    EXPECT_EQ(rig.list().recordset().listed, 2);
}

TEST_F(EntryRulesTest, SavingAStoredEntryUpdatesItInPlace) {
    rig.list().RowChosen(0);
    view().Type("txtDescription", "Retrofit planning, phase 2");
    view().Type("txtHours", "8");
    view().Leave();
    view().Click("cmdOK");
    const auto stored = rig.StoredEntries();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Description, "Retrofit planning, phase 2");
    EXPECT_EQ(stored[0].Hours, Money(8));
    // Only the description and the hours were typed, so the stored rate of 130 stays and the
    // amount becomes 8 × 130 = 1040.
    EXPECT_EQ(stored[0].Rate, Money(130)) << "the stored rate is kept";
    EXPECT_EQ(stored[0].Amount, Money(1040));
    // The stored entry expects billing option "4", not the "6" given to a new entry whose activity
    // has a rate.
    EXPECT_EQ(stored[0].Billing_Option, "4");
}

TEST_F(EntryRulesTest, AStoreThatRefusesTheSaveLeavesTheEntryOnScreen) {
    struct Case {
        const char* name;
        // Each case is a refusal from the store, with an error number and a message. Both go into
        // the text the user is shown.
        store::StoreError error;
    } cases[] = {
        {"full", store::StoreError(3004, "the database already holds 65,535 records, its limit")},
        {"disk", store::StoreError(5, "no space left on the device")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RulesRig r;
        r.EnterCode("txtCustomer", "01ACME");
        r.EnterCode("txtActivity", "CONS");
        r.view().Type("txtHours", "1");
        r.view().Leave();
        // The hook throws only on UpdateRecord, so reads still work and the save fails at its
        // write.
        r.memory.onCall = [&](std::string_view op, const std::string&) {
            if (op == "UpdateRecord") throw c.error;
        };
        r.view().Click("cmdOK");
        // Reset the hook, so the StoredEntries read below sees the store as it was before the
        // save.
        r.memory.onCall = nullptr;
        ASSERT_EQ(r.messages.asked.size(), 1u);
        EXPECT_EQ(r.messages.asked[0].text, std::string("The entry was not saved: ") +
                                                c.error.what() + " (error " +
                                                std::to_string(c.error.number()) + ").");
        EXPECT_TRUE(r.list().state().Changed);
        EXPECT_TRUE(r.list().state().IsNew);
        EXPECT_EQ(r.view().Text("txtCustomer"), "01ACME") << "the entry stays on screen";
        EXPECT_EQ(r.StoredEntries().size(), 1u) << "nothing half-written";
        // The save question keeps the entry when the save fails.
        r.memory.onCall = [&](std::string_view op, const std::string&) {
            if (op == "UpdateRecord") throw c.error;
        };
        r.messages.answers = {Answer::kYes};
        EXPECT_FALSE(r.list().CloseRequested());
        r.memory.onCall = nullptr;
    }
}

TEST_F(EntryRulesTest, ANumberTypedAndNotYetLeftIsSavedAsShown) {
    rig.EnterCode("txtCustomer", "01ACME");
    rig.EnterCode("txtActivity", "CONS");
    view().Type("txtHours", "3");
    // ButtonClicked does not leave the hours box first, yet "3" is still read: 3 hours × 125 =
    // 375.
    rig.list().ButtonClicked("cmdOK");  // by its shortcut: the focus stays in the hours
    ASSERT_EQ(rig.StoredEntries().size(), 2u);
    EXPECT_EQ(rig.StoredEntries()[1].Hours, Money(3));
    EXPECT_EQ(rig.StoredEntries()[1].Amount, Money(375));
}

TEST_F(EntryRulesTest, ACodeTypedAndSavedByShortcutIsCheckedAsLeavingTheBoxWould) {
    // OK by its shortcut, or closing the window, saves without leaving the box typed into.
    struct Case {
        const char* box;
        const char* typed;
        const char* message;  // empty: the save goes through
        // A null check marks a case whose save must be refused with the given message.
        std::function<void(const store::EntryRecord&)> check;
    } cases[] = {
        {"txtCustomer", "01bolt", "",
         [](const store::EntryRecord& e) {
             EXPECT_EQ(e.Customer_Number, "01BOLT");
             EXPECT_EQ(e.Project_Number, "") << "P100 is not a project of 01BOLT";
         }},
        {"txtActivity", "ADMIN", "",
         [](const store::EntryRecord& e) {
             EXPECT_EQ(e.Activity_Number, "ADMIN");
             EXPECT_EQ(e.Billing_Status, "2");
             EXPECT_EQ(e.Amount, Currency{});
         }},
        {"txtMultiplierCode", "1", "",
         [](const store::EntryRecord& e) {
             // The code "1" is found as "01", and its factor of 1.5 scales the amount.
             EXPECT_EQ(e.Multiplier_Number, "01");
             EXPECT_EQ(e.Multiplier_Factor, Money(1.5));
             EXPECT_EQ(e.Amount, Money(375)) << "2 hours at 125, times 1.5";
         }},
        {"txtCustomer", "01NOPE", "Invalid Customer Code.", nullptr},
        {"txtProject", "P999", "Invalid Project Code.", nullptr},
        {"txtActivity", "NOPE", "Invalid Activity Code.", nullptr},
        {"txtMultiplierCode", "77", "Invalid Billing Rate Multiplier Code.", nullptr},
    };
    for (const auto& c : cases) {
        // Each case runs twice, once through OK's shortcut and once through closing the window
        // with Yes to the save question.
        for (const bool closing : {false, true}) {
            SCOPED_TRACE(std::string(c.box) + " " + c.typed + (closing ? ", closing" : ""));
            RulesRig r;
            r.EnterCode("txtCustomer", "01ACME");
            r.EnterCode("txtProject", "P100");
            r.EnterCode("txtActivity", "CONS");
            r.view().Type("txtHours", "2");
            r.view().Leave();
            // Kept so that a refused code can be checked against the value the box falls back to.
            const std::string before = r.view().Text(c.box);
            r.view().Type(c.box, c.typed);
            if (closing) {
                r.messages.answers = {Answer::kYes};  // save the changes
                // Closing goes ahead only when the save succeeds, which is exactly the cases that
                // have a check.
                EXPECT_EQ(r.list().CloseRequested(), c.check != nullptr);
            } else {
                r.list().ButtonClicked("cmdOK");
            }
            std::vector<std::string> told = r.messages.texts();
            // When closing, the first message is the save question itself, so it is dropped before
            // comparing.
            if (closing && !told.empty()) told.erase(told.begin());  // the save question
            if (c.check) {
                EXPECT_TRUE(told.empty());
                ASSERT_EQ(r.StoredEntries().size(), 2u);
                c.check(r.StoredEntries()[1]);
                // A successful case skips the refusal checks that follow.
                continue;
            }
            // Unlike leaving the box, which refuses a code silently in the first test, a save
            // names the bad code in a message.
            EXPECT_EQ(told, std::vector<std::string>{c.message});
            EXPECT_EQ(r.StoredEntries().size(), 1u) << "nothing stored";
            EXPECT_EQ(r.view().Text(c.box), before) << "the code not found went back";
            EXPECT_EQ(r.view().focused, c.box);
            EXPECT_EQ(r.view().selection[c.box], std::make_pair(0, int(before.size())));
            EXPECT_TRUE(r.list().state().Changed) << "the entry stays on screen";
        }
    }
}

// Stored values keep four decimals while the boxes show two. Time case: 1.125 hours at 130 gives
// 146.25, shown as "1.13". Expense case: 2.125 units at 0.5825 gives 1.2378, shown as "2.13".
TEST_F(EntryRulesTest, ANumberNotTypedInIsSavedAsStoredNotAsShown) {
    // The sync side writes numbers with more decimals than the boxes show; an edit elsewhere
    // keeps them.
    struct Case {
        const char* name;
        const char* activity;
        // In currency ticks, 10000 to one unit.
        int64_t hours;  // ticks
        int64_t rate;
        int64_t amount;  // as computed from the stored numbers
        const char* shownHours;
    } cases[] = {
        {"time", "CONS", 11250, 1300000, 1462500, "1.13"},
        {"expense", "MILE", 21250, 5825, 12378, "2.13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto company = testing::RulesCompany();
        company.entries[0].Activity_Number = c.activity;
        company.entries[0].Hours = {c.hours};
        company.entries[0].Rate = {c.rate};
        RulesRig r(company);
        r.list().RowChosen(0);
        EXPECT_EQ(r.view().Text("txtHours"), c.shownHours);
        r.view().Type("txtDescription", "only this changed");
        r.view().Click("cmdOK");
        EXPECT_TRUE(r.messages.asked.empty());
        const store::EntryRecord stored = r.StoredEntries().at(0);
        EXPECT_EQ(stored.Description, "only this changed");
        EXPECT_EQ(stored.Hours, Currency{c.hours});
        EXPECT_EQ(stored.Rate, Currency{c.rate});
        // The amount is computed from the stored numbers, not from the rounded text shown in the
        // boxes.
        EXPECT_EQ(stored.Amount, Currency{c.amount});
    }
}

TEST_F(EntryRulesTest, ALockedApprovedEntryCannotBeDeleted) {
    struct Case {
        const char* lockApproved;
        const char* mayApprove;  // Approve_Flag_A
        bool deletable;
    } cases[] = {
        {"Y", "N", false},
        {"Y", "Y", false},
        {"N", "N", true},
        {"N", "Y", true},
    };
    // With the lock on, Delete is refused whether or not the employee may approve. With the lock
    // off, deleting is allowed either way.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("lock ") + c.lockApproved + ", may approve " + c.mayApprove);
        auto company = testing::RulesCompany();
        company.options.fields[3] = c.lockApproved;
        company.employee.Approve_Flag_A = c.mayApprove;
        company.entries[0].Mgmt_Approval = "014";
        RulesRig r(company);
        r.list().RowChosen(0);
        EXPECT_EQ(r.view().IsEnabled("cmdDel"), c.deletable);
        // Not even by a route that skips the button.
        r.messages.answers = {Answer::kYes};
        // ButtonClicked reaches the delete handler even when the button is disabled. The queued
        // Yes would confirm the delete if the handler went that far.
        r.list().ButtonClicked("cmdDel");
        EXPECT_EQ(r.StoredEntries().empty(), c.deletable);
    }
    // Lifting the approval lifts the lock, and Delete with it; a new entry can always be dropped.
    auto company = testing::RulesCompany();
    company.options.fields[3] = "Y";
    company.entries[0].Mgmt_Approval = "014";
    RulesRig r(company);
    r.list().RowChosen(0);
    // The first click removes the approval and unlocks, the second approves again and locks.
    r.view().Click("chkApproved");
    EXPECT_TRUE(r.view().IsEnabled("cmdDel"));
    r.view().Click("chkApproved");
    EXPECT_FALSE(r.view().IsEnabled("cmdDel"));
    // Undo drops the changes and leaves a blank new entry, which can always be deleted.
    r.view().Click("cmdUndo");
    EXPECT_TRUE(r.list().state().IsNew);
    EXPECT_TRUE(r.view().IsEnabled("cmdDel"));
}

TEST_F(EntryRulesTest, AnEntryWhoseActivityOrCustomerVanishedStillShowsAndSaves) {
    auto company = testing::RulesCompany();
    company.entries[0].Activity_Number = "GONE";
    company.entries[0].Customer_Number = "01LOST";
    RulesRig r(company);
    // The entry refers to an activity and a customer that the company does not have.
    r.list().RowChosen(0);
    EXPECT_EQ(r.view().Text("txtActivity"), "GONE");
    EXPECT_EQ(r.rules().record().IsExpense, "N") << "an activity not found gives a time entry";
    EXPECT_EQ(r.rules().record().activityRate, Currency{});
    // The stored hours still show, even though the activity behind them was not found.
    EXPECT_EQ(r.view().Text("txtHours"), "7.50");
    r.view().Type("txtDescription", "kept");
    r.view().Click("cmdOK");
    EXPECT_TRUE(r.messages.asked.empty());
    EXPECT_EQ(r.StoredEntries()[0].Description, "kept");
    EXPECT_EQ(r.StoredEntries()[0].Activity_Number, "GONE");
}

TEST_F(EntryRulesTest, UndoDropsTheChangesAndDeleteAsksFirst) {
    rig.list().RowChosen(0);
    view().Type("txtDescription", "changed");
    view().Click("cmdUndo");
    EXPECT_FALSE(rig.list().state().Changed);
    // Undo leaves the store untouched, so the stored description is unchanged.
    EXPECT_EQ(rig.StoredEntries()[0].Description, "Retrofit planning");

    rig.list().RowChosen(0);
    rig.messages.answers = {Answer::kNo};
    view().Click("cmdDel");
    EXPECT_EQ(rig.messages.asked.back().text, "Delete this Entry?");
    EXPECT_EQ(rig.messages.asked.back().buttons, Buttons::kYesNo);
    EXPECT_EQ(rig.messages.asked.back().icon, Icon::kQuestion);
    // The question defaults to No, and the queued No keeps the entry.
    EXPECT_EQ(rig.messages.asked.back().defaultAnswer, Answer::kNo);
    EXPECT_EQ(rig.StoredEntries().size(), 1u);
    rig.messages.answers = {Answer::kYes};
    view().Click("cmdDel");
    EXPECT_TRUE(rig.StoredEntries().empty());
    // After the delete the list shows a blank new entry.
    EXPECT_TRUE(rig.list().state().IsNew);

    // A new entry is simply dropped, without a question.
    rig.messages.asked.clear();
    view().Type("txtDescription", "never mind");
    // A new entry is never stored, so deleting it only discards the typing.
    view().Click("cmdDel");
    EXPECT_TRUE(rig.messages.asked.empty());
    EXPECT_FALSE(rig.list().state().Changed);
}

TEST_F(EntryRulesTest, ApprovalBoxFollowsTheEmployeesApprovalSettings) {
    struct Case {
        const char* flagA;
        const char* flagB;
        const char* mgmtUsed;
        const char* approveOnHold;
        const char* onHold;
        bool visible;
        bool enabled;
    } cases[] = {
        {"Y", "N", "Y", "N", "N", true, true},  {"N", "Y", "Y", "N", "N", true, true},
        {"N", "N", "Y", "N", "N", false, true}, {"Y", "N", "N", "N", "N", false, true},
        {"Y", "N", "Y", "N", "Y", true, false}, {"Y", "N", "Y", "Y", "Y", true, true},
    };
    // In these cases the box shows when either approval flag is set and management approval is in
    // use. It is disabled only for an entry on hold when the employee may not approve entries on
    // hold.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flagA) + c.flagB + c.mgmtUsed + c.approveOnHold + c.onHold);
        auto company = testing::RulesCompany();
        company.employee.Approve_Flag_A = c.flagA;
        company.employee.Approve_Flag_B = c.flagB;
        company.employee.Approve_On_Hold = c.approveOnHold;
        company.options.fields[1] = c.mgmtUsed;
        company.entries[0].On_Hold = c.onHold;
        RulesRig r(company);
        r.list().RowChosen(0);
        EXPECT_EQ(r.view().IsVisible("chkApproved"), c.visible);
        EXPECT_EQ(r.view().IsEnabled("chkApproved"), c.enabled);
    }
}

TEST_F(EntryRulesTest, ApprovingValidatesThenSignsClearsHoldAndLocks) {
    auto company = testing::RulesCompany();
    company.options.fields[3] = "Y";  // Lock_Approved
    RulesRig r(company);
    // A time entry with no hours cannot be approved.
    r.EnterCode("txtCustomer", "01ACME");
    r.EnterCode("txtActivity", "CONS");
    // Approving runs the same validation as saving, and a failure leaves the box unchecked with
    // the focus on the faulty field.
    r.view().Click("chkApproved");
    EXPECT_EQ(r.messages.texts(), std::vector<std::string>{"Invalid Hours."});
    EXPECT_FALSE(r.view().Checked("chkApproved"));
    EXPECT_EQ(r.view().focused, "txtHours");
    EXPECT_EQ(r.entry().Mgmt_Approval, "");

    r.view().Type("txtHours", "3");
    r.view().Leave();
    // Putting the entry on hold disables approval for this employee. The second click takes the
    // hold off again.
    r.view().Click("chkOnHold");
    EXPECT_FALSE(r.view().IsEnabled("chkApproved")) << "this employee may not approve on hold";
    r.view().Click("chkOnHold");
    r.view().Click("chkApproved");
    // The approval is signed with "007", the code the rig's own employee approves with. Approving
    // also clears the hold.
    EXPECT_EQ(r.entry().Mgmt_Approval, "007");
    EXPECT_EQ(r.entry().On_Hold, "N");
    EXPECT_FALSE(r.view().IsEnabled("chkOnHold"));
    // With Lock_Approved on, every editing control is disabled and the focus goes to OK.
    for (const char* c :
         {"dtpDate", "txtCustomer", "cmdCustomer", "txtProject", "txtActivity", "cboBStatus",
          "txtHours", "txtDescription", "cboBOption", "txtMultiplierCode", "txtRate"}) {
        EXPECT_FALSE(r.view().IsEnabled(c)) << c;
    }
    EXPECT_EQ(r.view().focused, "cmdOK");

    // Removing the approval clears the signature and enables editing and the hold again.
    r.view().Click("chkApproved");
    EXPECT_EQ(r.entry().Mgmt_Approval, "");
    EXPECT_TRUE(r.view().IsEnabled("txtCustomer"));
    EXPECT_TRUE(r.view().IsEnabled("chkOnHold"));
}

TEST_F(EntryRulesTest, ShowingAnApprovedEntryKeepsItsApprover) {
    auto company = testing::RulesCompany();
    company.options.fields[3] = "Y";  // Lock_Approved
    company.entries[0].Mgmt_Approval = "014";
    RulesRig r(company);
    r.list().RowChosen(0);
    EXPECT_TRUE(r.view().Checked("chkApproved"));
    EXPECT_FALSE(r.view().IsEnabled("txtHours")) << "locked";
    // Showing a stored approval neither re-signs it nor counts as a change.
    EXPECT_FALSE(r.list().state().Changed) << "looking is not editing";
    EXPECT_FALSE(r.view().IsEnabled("chkOnHold")) << "approved excludes on hold";
    r.messages.asked.clear();
    r.view().Click("chkApproved");  // unlock
    // Approving again replaces the stored approver "014" with the viewer's own code.
    r.view().Click("chkApproved");  // and approve again, as the viewer
    EXPECT_EQ(r.entry().Mgmt_Approval, "007");

    // The first rig never saved, so a second rig on the same company still sees approver "014".
    RulesRig viewer(company);
    viewer.list().RowChosen(0);
    EXPECT_EQ(viewer.entry().Mgmt_Approval, "014");
}

TEST_F(EntryRulesTest, SecondaryApprovalCountsOnlyAtSetupLevelsOneToThree) {
    // fields[0] is the setup level. A secondary approval ticks the box at levels 1 and 3, but not
    // at level 4.
    for (const char* level : {"1", "3", "4"}) {
        SCOPED_TRACE(level);
        auto company = testing::RulesCompany();
        company.options.fields[0] = level;
        company.options.fields[2] = "Y";  // Sec_Approval_Used
        company.entries[0].Sec_Approval = "009";
        RulesRig r(company);
        r.list().RowChosen(0);
        EXPECT_EQ(r.view().Checked("chkApproved"), std::string_view(level) != "4");
    }
}

TEST_F(EntryRulesTest, LeavingAChangedEntryAsksFirst) {
    struct Case {
        const char* button;
        Answer answer;
        bool left;
    } cases[] = {
        {"cmdHrsSumm", Answer::kCancel, false},  {"cmdHrsSumm", Answer::kNo, true},
        {"cmdTransFilter", Answer::kYes, false},  // the save fails: no hours
        {"cmdSync", Answer::kCancel, false},     {"cmdSync", Answer::kNo, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button));
        RulesRig r;
        r.EnterCode("txtCustomer", "01ACME");
        r.messages.answers = {c.answer};
        r.view().Click(c.button);
        EXPECT_EQ(r.messages.asked.at(0).text, "Do you want to save changes?");
        // The secondary action runs only when the entry is actually left, and otherwise the entry
        // stays changed.
        EXPECT_EQ(r.secondary.calls.empty(), !c.left);
        EXPECT_EQ(r.list().state().Changed, !c.left);
    }
}

}  // namespace
}  // namespace horavel::app
