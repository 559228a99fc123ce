// Approval, on hold and the lock of an approved entry. Approved and on hold exclude each other:
// approving clears and disables on hold, and putting an entry on hold disables approving for
// an employee who may not approve entries on hold.

#include "app/rules/billing.h"
#include "app/rules/entry_rules.h"

namespace horavel::app {

void EntryRules::ApproveEntry(bool ticked) {
    MarkChanged();
    store::EntryRecord& e = r_.entry;
    if (ticked) {
        if (!ValidateEntry()) {
            PutChecked(ctl::chkApproved, false);
            FocusErrorField();
            return;
        }
        e.Mgmt_Approval = employee().number;
        e.On_Hold = "N";
        PutChecked(ctl::chkOnHold, false);
        Enable(ctl::chkOnHold, false);
        Focus(ctl::txtDescription);
        if (options().Lock_Approved() == "Y") {
            LockEntry();
            if (!c_.state.Loading) Focus(ctl::cmdOK);
        }
        return;
    }
    UnlockEntry();
    e.Mgmt_Approval.clear();
    e.Sec_Approval.clear();
    Enable(ctl::chkOnHold, true);
}

void EntryRules::HoldEntry(bool ticked) {
    MarkChanged();
    if (ticked) {
        r_.entry.On_Hold = "Y";
        if (employee().Approve_On_Hold == "N") Enable(ctl::chkApproved, false);
    } else {
        r_.entry.On_Hold = "N";
        Enable(ctl::chkApproved, true);
    }
}

void EntryRules::SetLockedControls(bool locked) {
    locked_ = locked;
    c_.state.Locked = locked;
    // Deleting is the largest change of all: a locked entry is not deleted either, by anyone.
    // An employee who may approve lifts the approval first, which lifts the lock.
    Enable(ctl::cmdDel, !locked);
    for (ctl::Name c : {ctl::dtpDate, ctl::txtCustomer, ctl::cmdCustomer, ctl::txtActivity,
                        ctl::cmdActivity, ctl::cboBStatus, ctl::txtHours, ctl::txtDescription}) {
        Enable(c, !locked);
    }
    if (locked) {
        Enable(ctl::txtProject, false);
        Enable(ctl::cmdProject, false);
    } else {
        SetProjectBoxEnabled(!r_.entry.Customer_Number.empty());
    }
}

void EntryRules::LockEntry() {
    SetLockedControls(true);
    if (!r_.expense() && billingShown()) {
        for (ctl::Name c :
             {ctl::cboBOption, ctl::txtMultiplierCode, ctl::cmdMultiplier, ctl::txtRate}) {
            Enable(c, false);
        }
    }
    if (r_.expense()) {
        Enable(ctl::chkReimburse, false);
        Enable(ctl::txtRate, false);
    }
}

void EntryRules::UnlockEntry() {
    SetLockedControls(false);
    if (options().Expenses_Allowed() == "N" && r_.expense()) {
        c_.messages.Tell(kExpensesRefused, Icon::kExclamation);
        Focus(ctl::txtActivity);
        f_.ExpenseRefused = true;
        RefuseExpense();
    }
    if (r_.expense()) {
        Enable(ctl::chkReimburse, true);
        Enable(ctl::txtAmount, true);
        Enable(ctl::txtHours, true);
        Enable(ctl::txtRate, true);
    } else {
        Enable(ctl::txtHours, true);
        if (MayChangeBillingOption(employee()) && options().Billing_Options_Used() == "Y" &&
            r_.entry.Billing_Status == "1") {
            Enable(ctl::cboBOption, BillingOptionChoosable(options(), employee()));
            Enable(ctl::txtMultiplierCode, true);
            Enable(ctl::cmdMultiplier, true);
            if (MayTypeRate(employee())) Enable(ctl::txtRate, true);
        }
    }
    if (f_.ExpenseRefused) ApplyBillingStatus(false);
}

}  // namespace horavel::app
