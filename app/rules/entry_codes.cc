// The code boxes: a typed or chosen customer, project, activity or multiplier code is checked
// against its reference database; a code not found is never kept.

#include "app/rules/billing.h"
#include "app/rules/entry_rules.h"
#include "app/rules/raised_flag.h"

namespace horavel::app {

using codec::Currency;

// A customer code that is not found reverts to the text the box had on focus, and CodeInvalid is
// set so the focus stays in the box. A valid customer is then re-shown, except after a cancelled
// lookup.
void EntryRules::ValidateCustomer() {
    store::EntryRecord& e = r_.entry;
    f_.CodeInvalid = false;
    // Captured before reading the box, so the project is checked only when the customer actually
    // changed.
    const std::string previous = e.Customer_Number;
    e.Customer_Number = CodeIn(ctl::txtCustomer);
    const bool found = finder_.Customer(e.Customer_Number).has_value();
    if (!found) {
        e.Customer_Number = r_.FocusValue[ctl::txtCustomer];
        f_.CodeInvalid = true;
        Put(ctl::txtCustomer, e.Customer_Number);
        SelectFieldText(ctl::txtCustomer);
    }
    // Covers both a cleared box and an unknown code whose focus value was empty: with no customer
    // there is no project.
    if (e.Customer_Number.empty()) {
        e.Project_Number.clear();
        Put(ctl::txtProject, "");
        SetProjectBoxEnabled(false);
        return;
    }
    SetProjectBoxEnabled(true);
    // A project belongs to its customer: one the new customer does not have is not kept.
    if (e.Customer_Number != previous && !e.Project_Number.empty() &&
        !finder_.Project(e.Customer_Number, e.Project_Number)) {
        e.Project_Number.clear();
        Put(ctl::txtProject, "");
    }
    if (found && f_.LookupCancelled) return;
    Revalidate(f_.revalidatingCustomer);
}

// Raises the given flag so that Show keeps the edits and the focus. The status is then reapplied,
// though with this flag alone an unchanged caption returns early. A time entry also gets its
// default rate again. The flag is lowered at the end.
void EntryRules::Revalidate(bool& flag) {
    flag = true;
    Show();
    ApplyBillingStatus(false);
    if (!r_.expense()) SetDefaultRate();
    flag = false;
}

// A project is looked up under the current customer, and it reverts the same way the customer
// does. An empty project, or a found one after a cancelled lookup, is not re-shown.
void EntryRules::ValidateProject() {
    store::EntryRecord& e = r_.entry;
    f_.CodeInvalid = false;
    e.Project_Number = CodeIn(ctl::txtProject);
    const bool found = finder_.Project(e.Customer_Number, e.Project_Number).has_value();
    if (!found) {
        e.Project_Number = r_.FocusValue[ctl::txtProject];
        f_.CodeInvalid = true;
        Put(ctl::txtProject, e.Project_Number);
        SelectFieldText(ctl::txtProject);
    }
    if (e.Project_Number.empty() || (found && f_.LookupCancelled)) return;
    Revalidate(f_.revalidatingProject);
}

void EntryRules::ValidateActivity() {
    store::EntryRecord& e = r_.entry;
    f_.CodeInvalid = false;
    e.Activity_Number = CodeIn(ctl::txtActivity);
    const bool found = finder_.Activity(e.Activity_Number).has_value();
    if (!found) {
        e.Activity_Number = r_.FocusValue[ctl::txtActivity];
        f_.CodeInvalid = true;
        Put(ctl::txtActivity, e.Activity_Number);
        SelectFieldText(ctl::txtActivity);
    }
    if (found && f_.LookupCancelled) return;
    TakeActivity(false);
}

// Takes the expense flag and rate from the activity; an expense uses the activity's rate as its
// own. A missing activity gives a time entry with rate 0. The status comes from the activity's
// default, which is "1" when that default is empty, and is empty when the activity is not found.
void EntryRules::TakeActivity(bool afterLookup) {
    store::EntryRecord& e = r_.entry;
    const auto activity = finder_.Activity(e.Activity_Number);
    if (!e.Activity_Number.empty() && activity) {
        r_.IsExpense = activity->IsExpense() ? "Y" : "N";
        r_.activityRate = activity->rate;
        if (r_.expense()) e.Rate = r_.activityRate;
    } else {
        r_.IsExpense = "N";
        e.Rate = {};
    }
    e.Reimburse = "N";
    e.Billing_Status = activity ? activity->defaultBillingStatus : std::string();
    if (!e.Activity_Number.empty() && e.Billing_Status.empty()) e.Billing_Status = "1";

    // A refused expense also loses its focus value, so a later revert cannot bring the refused
    // code back. CodeInvalid keeps the focus in the box.
    if (options().Expenses_Allowed() == "N" && r_.expense()) {
        c_.messages.Tell(kExpensesRefused, Icon::kExclamation);
        r_.FocusValue[ctl::txtActivity].clear();
        Put(ctl::txtActivity, "");
        e.Activity_Number.clear();
        f_.CodeInvalid = true;
        f_.ExpenseRefused = true;
        r_.IsExpense = "N";
    } else {
        f_.ExpenseRefused = false;
    }
    MarkChanged();

    // An empty or refused activity is not re-shown.
    if (e.Activity_Number.empty()) return;
    f_.revalidatingActivity = true;
    if (afterLookup) f_.pendingLookup = CodeField::kActivity;
    Show();
    if (!r_.expense()) {
        // A time entry that is not billable charges nothing, whatever the employee may see or
        // change: the previous activity's rate (an expense's, say) does not stay behind.
        if ((MayChangeBillingOption(employee()) && options().Billing_Options_Used() == "Y") ||
            e.Billing_Status != "1") {
            // Raising revalidatingActivity lets ApplyBillingStatus run even though the status
            // caption did not change.
            ApplyBillingStatus(false);
        }
        SetDefaultRate();
    }
    f_.revalidatingActivity = false;
}

// Pads the code, then looks it up. An unknown non-empty code reverts, and the previous code's
// multiplier is fetched again so the factor matches it. An empty code, or one still not found,
// gets the kScale factor.
void EntryRules::ValidateMultiplier() {
    store::EntryRecord& e = r_.entry;
    f_.CodeInvalid = false;
    e.Multiplier_Number = CodeIn(ctl::txtMultiplierCode);
    // The code the box had: nothing typed in between has touched the entry.
    if (e.Multiplier_Number == r_.FocusValue[ctl::txtMultiplierCode]) return;
    const std::string padded = PadMultiplierCode(e.Multiplier_Number);
    if (padded != e.Multiplier_Number) {
        e.Multiplier_Number = padded;
        Put(ctl::txtMultiplierCode, padded);
    }
    auto multiplier = finder_.Multiplier(e.Multiplier_Number);
    if (!multiplier && !e.Multiplier_Number.empty()) {
        // The code goes back to the one the box had, and so does its factor: the amount must
        // stay the one that code gives.
        e.Multiplier_Number = r_.FocusValue[ctl::txtMultiplierCode];
        f_.CodeInvalid = true;
        multiplier = finder_.Multiplier(e.Multiplier_Number);
    }
    Put(ctl::txtMultiplierCode, e.Multiplier_Number);
    if (f_.CodeInvalid) SelectFieldText(ctl::txtMultiplierCode);
    e.Multiplier_Factor = multiplier && !e.Multiplier_Number.empty() ? multiplier->factor
                                                                     : Currency{Currency::kScale};
    MarkChanged();
    ComputeAmount();
}

// Gives the lookup window's title: the company's label for customer, project and activity, and the
// multiplier title for any other box.
std::string EntryRules::CodeWord(ctl::Name box) const {
    if (box == ctl::txtCustomer) return options().Customer_Label();
    if (box == ctl::txtProject) return options().Project_Label();
    if (box == ctl::txtActivity) return options().Activity_Label();
    return kMultiplierLookupTitle;
}

// Refuses an expense entry when the company allows no expenses. When the entry's approval has
// locked it, only the flag is set and the activity stays. Otherwise the activity is cleared and
// the status is reapplied; ExpenseRefused makes that reapply run past its early return.
void EntryRules::CheckExpensePermission() {
    if (options().Expenses_Allowed() == "N" && r_.expense()) {
        c_.messages.Tell(kExpensesRefused, Icon::kExclamation);
        f_.ExpenseRefused = true;
        const bool lockedApproval = !r_.entry.Mgmt_Approval.empty() &&
                                    options().Mgmt_Approval_Used() == "Y" &&
                                    options().Lock_Approved() == "Y";
        if (!lockedApproval) {
            RefuseExpense();
            ApplyBillingStatus(false);
        }
        return;
    }
    f_.ExpenseRefused = false;
}

void EntryRules::RefuseExpense() {
    store::EntryRecord& e = r_.entry;
    Put(ctl::txtActivity, "");
    e.Activity_Number.clear();
    r_.IsExpense = "N";
    e.Rate = {};
    e.Amount = {};
    // The entry on screen is no longer the stored one, even while it is being shown.
    c_.state.Changed = true;
    Enable(ctl::cboCompany, false);
}

// A project lookup needs a customer. The window starts from the box text only if it was typed
// since the focus, and that typed code is also written into the entry. A cancel validates the box
// with LookupCancelled raised. A choice is stored: an activity goes through TakeActivity, a
// customer clears the project, and customers and projects are re-shown.
void EntryRules::LookupCode(CodeField field) {
    store::EntryRecord& e = r_.entry;
    if (field == CodeField::kProject && e.Customer_Number.empty()) return;
    ctl::Name box;
    std::string* code;
    switch (field) {
        case CodeField::kCustomer:
            box = ctl::txtCustomer, code = &e.Customer_Number;
            break;
        case CodeField::kProject:
            box = ctl::txtProject, code = &e.Project_Number;
            break;
        case CodeField::kActivity:
            box = ctl::txtActivity, code = &e.Activity_Number;
            break;
        case CodeField::kMultiplier:
            box = ctl::txtMultiplierCode, code = &e.Multiplier_Number;
            break;
        default:
            return;
    }
    const std::string title = CodeWord(box);
    if (field == CodeField::kMultiplier) {
        const std::string padded = PadMultiplierCode(CodeIn(box));
        if (padded != c_.view.Text(box)) Put(box, padded);
    }
    std::string startText;
    if (typedSinceFocus_.count(box) != 0) {
        startText = CodeIn(box);
        *code = startText;
    }

    LookupRequest request{title, startText, false, e.Customer_Number};
    LookupResult result;
    {
        // The flags are held only while the window is up; while DialogOpen is set, Edited ignores
        // every event except a change.
        const RaisedFlag inProgress(f_.lookupInProgress);
        const RaisedFlag open(c_.flags.DialogOpen);
        result = c_.lookups.ShowLookup(request);
    }
    // ApplyBillingOption reads this to decide where the focus goes next.
    f_.lastLookup = field;

    if (result.cancelled || result.chosen.empty()) {
        f_.LookupCancelled = true;
        switch (field) {
            case CodeField::kCustomer:
                ValidateCustomer();
                break;
            case CodeField::kProject:
                ValidateProject();
                break;
            case CodeField::kActivity:
                ValidateActivity();
                break;
            default:
                ValidateMultiplier();
                break;
        }
        f_.LookupCancelled = false;
        // Erasing the typed mark keeps the focus loss from validating the box a second time.
        typedSinceFocus_.erase(std::string(box));
        SelectFieldText(box);
        return;
    }

    typedSinceFocus_.erase(std::string(box));
    *code = result.chosen;
    MarkChanged();
    if (field == CodeField::kActivity) {
        TakeActivity(true);
        return;
    }
    if (field == CodeField::kCustomer) e.Project_Number.clear();
    f_.pendingLookup = field;
    if (field != CodeField::kMultiplier) {
        Revalidate(field == CodeField::kCustomer ? f_.revalidatingCustomer
                                                 : f_.revalidatingProject);
        return;
    }
    const auto multiplier = finder_.Multiplier(e.Multiplier_Number);
    // A multiplier that is not found gets the kScale factor; the code is re-shown under its own
    // flag.
    e.Multiplier_Factor = multiplier ? multiplier->factor : Currency{Currency::kScale};
    f_.revalidatingMultiplier = true;
    Show();
    f_.revalidatingMultiplier = false;
}

}  // namespace horavel::app
