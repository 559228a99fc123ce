// The billing status, option, rate and amount of the entry on screen. The default rate comes
// from the most specific level with a rate: activity, project, customer, division, employee;
// a no-charge or do-not-bill entry gets rate 0. The multiplier scales the rate shown and the
// amount, never the stored rate; an expense entry never uses a multiplier.

#include "app/rules/billing.h"
#include "app/rules/entry_rules.h"
#include "app/rules/formats.h"

namespace horavel::app {

using codec::Currency;

// Turns the caption in the status box into the stored code: "Billable" gives "1", "No Charge"
// gives "2" and any other non-empty caption gives "3". Returns true only when the caption was
// applied; when it returns false, EnterPressed moves the focus on instead.
bool EntryRules::ApplyBillingStatus(bool fromKeyboard) {
    store::EntryRecord& e = r_.entry;
    const std::string text = c_.view.Text(ctl::cboBStatus);
    // An unchanged caption, compared with the text the box had when it got the focus, is not
    // applied again unless something forces it: an activity being re-shown, or an expense just
    // refused.
    if (!f_.revalidatingActivity && !fromKeyboard && text == r_.FocusValue[ctl::cboBStatus] &&
        !f_.ExpenseRefused) {
        return false;
    }
    // No status chosen: nothing to apply (the save asks for one).
    if (text.empty()) return false;
    const bool shown = billingShown();
    // A time entry that is not billable loses its multiplier, rate, amount and option ("0"), and
    // its option list is refilled and left on its first item. An expense entry keeps its rate and
    // amount here; only its status changes.
    if (text != "Billable") {
        if (!r_.expense()) {
            e.Multiplier_Number.clear();
            e.Rate = {};
            e.Amount = {};
            e.Billing_Option = "0";
            FillBillingOptions(true);
            c_.view.SetCurrentIndex(ctl::cboBOption, 0);
            Put(ctl::txtMultiplierCode, "");
            e.Multiplier_Factor = {Currency::kScale};
            PutNumber(ctl::txtMultiplierFactor, e.Multiplier_Factor, 4);
            PutNumber(ctl::txtRate, MultiplyCurrency(e.Rate, e.Multiplier_Factor), 3);
            PutNumber(ctl::txtAmount, e.Amount, 2);
            for (ctl::Name c :
                 {ctl::cboBOption, ctl::txtMultiplierCode, ctl::cmdMultiplier, ctl::txtRate}) {
                Enable(c, false);
            }
            ShowMultiplierControls(shown);
            ShowRateAndAmount(shown);
        }
        // Any caption other than "No Charge" counts as do not bill.
        e.Billing_Status = text == "No Charge" ? "2" : "3";
    } else {
        e.Billing_Status = "1";
        if (!r_.expense()) {
            FillBillingOptions(false);
            if (shown) {
                // While loading, the stored option and rate are kept. Otherwise the rate source is
                // chosen and applied. optionFromStatus is raised around SetText so that
                // ApplyBillingOption, run by that change, applies the caption but neither marks a
                // change nor moves the focus.
                if (!c_.state.Loading && !f_.ExpenseRefused) {
                    ChooseRateSource();
                    ApplyRateSource();
                    r_.BillingOptionText = BillingOptionText(r_.RateSource, options());
                    f_.optionFromStatus = true;
                    c_.view.SetText(ctl::cboBOption, r_.BillingOptionText);
                    f_.optionFromStatus = false;
                    e.Billing_Option = BillingOptionCode(r_.BillingOptionText, options());
                    // ChooseRateSource has just set the charge flags, but ApplyRateSource above
                    // does not check them, so the rate is zeroed again here.
                    if (f_.NoCharge || f_.DoNotBill) e.Rate = {};
                }
                ComputeAmount();
                if (MayChangeBillingOption(employee())) {
                    Enable(ctl::cboBOption, BillingOptionChoosable(options(), employee()));
                    Enable(ctl::txtMultiplierCode, true);
                    Enable(ctl::cmdMultiplier, true);
                    if (MayTypeRate(employee())) Enable(ctl::txtRate, true);
                }
            }
        }
    }

    // An expense uses no option or multiplier, and its quantity box is labelled "Units".
    if (r_.expense()) {
        Visible(ctl::lblBOption, false);
        Visible(ctl::cboBOption, false);
        ShowMultiplierControls(false);
        if (f_.ExpenseRefused && shown) ShowRateAndAmount(true);
        Put(ctl::lblHours, "Units");
        Enable(ctl::txtHours, true);
        Enable(ctl::txtRate, true);
    } else {
        Put(ctl::lblHours, "Hours");
        if (f_.ExpenseRefused && !MayTypeRate(employee())) Enable(ctl::txtRate, false);
        if (!shown) ShowRateAndAmount(false);
        Visible(ctl::chkReimburse, false);
    }
    LockAmountBox();

    // The focus goes to the hours box for an expense, to the option box when a billable option can
    // be chosen, and otherwise to hours, except while an activity is re-shown, whose caller places
    // the focus.
    if (!c_.state.Loading && !f_.ExpenseRefused) {
        MarkChanged();
        if (r_.expense()) {
            Focus(ctl::txtHours);
        } else if ((e.Billing_Status == "1" || e.Billing_Status.empty()) &&
                   options().Billing_Options_Used() == "Y" &&
                   BillingOptionChoosable(options(), employee())) {
            Focus(ctl::cboBOption);
        } else if (!f_.revalidatingActivity) {
            Focus(ctl::txtHours);
        }
    }
    // Remembering the applied caption makes a repeated change event with the same text return
    // early.
    r_.FocusValue[ctl::cboBStatus] = text;
    return true;
}

void EntryRules::FillBillingOptions(bool emptyFirst) {
    c_.view.SetItems(ctl::cboBOption, BillingOptionItems(options(), emptyFirst));
}

// Stores the option code both as the entry's option and as its rate source. Option "1" hides the
// multiplier, rate and amount; any other code shows them. The rate is then taken from the source
// unless the entry charges nothing, and the amount is recomputed. Returns false when the caption
// is unchanged and was neither typed nor set by the status rules.
bool EntryRules::ApplyBillingOption(bool fromKeyboard) {
    store::EntryRecord& e = r_.entry;
    const std::string text = c_.view.Text(ctl::cboBOption);
    if (!fromKeyboard && !f_.optionFromStatus && text == r_.FocusValue[ctl::cboBOption]) {
        return false;
    }
    const std::string code = BillingOptionCode(text, options());
    e.Billing_Option = code;
    r_.RateSource = code;
    r_.BillingOptionText = text;
    if (billingShown()) {
        Visible(ctl::lblBOption, true);
        Visible(ctl::cboBOption, true);
        const bool rated = code != "1";
        ShowMultiplierControls(rated);
        ShowRateAndAmount(rated);
        if (rated) Enable(ctl::txtAmount, true);
    } else if (options().Billing_Options_Used() == "N") {
        ShowMultiplierControls(false);
        ShowRateAndAmount(false);
    }
    // The charge flags are those of this entry, not of whichever entry last chose a rate.
    if (!c_.state.Loading) SetChargeFlags();
    // For a no-charge or do-not-bill entry, the rate is left as it is.
    if (!f_.NoCharge && !f_.DoNotBill) ApplyRateSource();
    ComputeAmount();
    // Option "1", or an activity lookup being the last lookup, sends the focus to hours; otherwise
    // the multiplier code comes next.
    if (!c_.state.Loading && !f_.revalidating() && !f_.optionFromStatus) {
        MarkChanged();
        Focus(code == "1" || f_.lastLookup == CodeField::kActivity ? ctl::txtHours
                                                                   : ctl::txtMultiplierCode);
    }
    return true;
}

// NoCharge comes from status "2", or from a customer or activity whose noCharge is "Y". DoNotBill
// comes only from status "3". A record that is not found adds nothing.
void EntryRules::SetChargeFlags() {
    const store::EntryRecord& e = r_.entry;
    f_.NoCharge = e.Billing_Status == "2";
    f_.DoNotBill = e.Billing_Status == "3";
    if (!f_.NoCharge) {
        const auto customer = finder_.Customer(e.Customer_Number);
        const auto activity = finder_.Activity(e.Activity_Number);
        f_.NoCharge =
            (customer && customer->noCharge == "Y") || (activity && activity->noCharge == "Y");
    }
}

// Picks the most specific level with a non-zero rate: activity "6", project "5", customer "4",
// division "3" (only when division rates are used and the customer is found), employee "2", else
// "1". For example, an activity rate of 0 and a project rate of 85 give "5".
void EntryRules::ChooseRateSource() {
    store::EntryRecord& e = r_.entry;
    SetChargeFlags();
    if (f_.NoCharge || f_.DoNotBill) e.Rate = {};
    r_.RateSource = "1";
    // The member pointer lets one test serve every row type: the row must exist and its rate must
    // not be zero.
    const auto nonZero = [](const auto& row, auto rate) {
        return row && (*row).*rate != Currency{};
    };
    const auto activity = finder_.Activity(e.Activity_Number);
    const auto project = finder_.Project(e.Customer_Number, e.Project_Number);
    const auto customer = finder_.Customer(e.Customer_Number);
    if (nonZero(activity, &store::ActivityRow::rate)) {
        r_.RateSource = "6";
    } else if (nonZero(project, &store::ProjectRow::rate)) {
        r_.RateSource = "5";
    } else if (nonZero(customer, &store::CustomerRow::rate)) {
        r_.RateSource = "4";
    } else if (DivisionRatesUsed(options()) && customer &&
               nonZero(finder_.Division(customer->division), &store::DivisionRow::rate)) {
        r_.RateSource = "3";
    } else if (nonZero(finder_.Employee(employee().number), &store::EmployeeSettings::rate)) {
        r_.RateSource = "2";
    }
}

// Copies the chosen level's rate into the entry. Source "1", or any other code, leaves the rate
// unchanged. Source "3" reads the division rate only when SetupLevelAllowsDivision holds;
// otherwise it uses the customer's rate.
void EntryRules::ApplyRateSource() {
    if (c_.state.Loading) return;
    store::EntryRecord& e = r_.entry;
    // A level whose record cannot be found has rate 0.
    const auto rateOf = [](const auto& row, auto rate) { return row ? (*row).*rate : Currency{}; };
    const std::string& source = r_.RateSource;
    if (source == "2") {
        e.Rate = rateOf(finder_.Employee(employee().number), &store::EmployeeSettings::rate);
    } else if (source == "3" && SetupLevelAllowsDivision(options())) {
        const auto customer = finder_.Customer(e.Customer_Number);
        e.Rate = customer ? rateOf(finder_.Division(customer->division), &store::DivisionRow::rate)
                          : Currency{};
    } else if (source == "3" || source == "4") {
        e.Rate = rateOf(finder_.Customer(e.Customer_Number), &store::CustomerRow::rate);
    } else if (source == "5") {
        e.Rate =
            rateOf(finder_.Project(e.Customer_Number, e.Project_Number), &store::ProjectRow::rate);
    } else if (source == "6") {
        e.Rate = rateOf(finder_.Activity(e.Activity_Number), &store::ActivityRow::rate);
    }
}

// Only a billable entry gets a default rate. The option is set to the source again after the
// caption is shown, so the stored option is the source code whatever the caption's change handler
// wrote. An empty caption leaves the box as it is.
void EntryRules::SetDefaultRate() {
    store::EntryRecord& e = r_.entry;
    if (e.Billing_Status != "1") return;
    ChooseRateSource();
    if (!f_.NoCharge && !f_.DoNotBill) ApplyRateSource();
    e.Billing_Option = r_.RateSource;
    r_.BillingOptionText = BillingOptionText(r_.RateSource, options());
    if (!r_.BillingOptionText.empty()) {
        // Choosing the item applies it, as a choice from the list does.
        c_.view.SetText(ctl::cboBOption, r_.BillingOptionText);
        e.Billing_Option = r_.RateSource;
    }
    ComputeAmount();
}

// The stored rate is never multiplied: only the rate shown is the rate times the factor. The
// amount comes from the hours, the rate and the factor together. An expense always has its factor
// reset.
void EntryRules::ComputeAmount() {
    store::EntryRecord& e = r_.entry;
    if (r_.expense()) e.Multiplier_Factor = {Currency::kScale};
    PutNumber(ctl::txtMultiplierFactor, e.Multiplier_Factor, 4);
    PutNumber(ctl::txtRate, MultiplyCurrency(e.Rate, e.Multiplier_Factor), 3);
    e.Amount = EntryAmount(e.Hours, e.Rate, e.Multiplier_Factor);
    PutNumber(ctl::txtAmount, e.Amount, 2);
}

void EntryRules::HoursEntered() {
    r_.entry.Hours = NumberIn(ctl::txtHours);
    PutNumber(ctl::txtHours, r_.entry.Hours, 2);
    ComputeAmount();
}

// A typed rate drops the multiplier code and resets the factor, so the amount uses the typed rate
// alone.
void EntryRules::RateEntered() {
    store::EntryRecord& e = r_.entry;
    e.Rate = NumberIn(ctl::txtRate);
    PutNumber(ctl::txtRate, e.Rate, 3);
    e.Multiplier_Number.clear();
    Put(ctl::txtMultiplierCode, "");
    e.Multiplier_Factor = {Currency::kScale};
    ComputeAmount();
}

// A typed amount is kept as typed until the next ComputeAmount overwrites it from the hours and
// rate.
void EntryRules::AmountEntered() {
    r_.entry.Amount = NumberIn(ctl::txtAmount);
    PutNumber(ctl::txtAmount, r_.entry.Amount, 2);
}

}  // namespace horavel::app
