// An entry's values typed into the edit area by the program instead of the user's keys: the
// same events, in the order the boxes stand, so every check and rate rule runs as it does for
// typing. The week sheet makes and changes its entries this way over an edit area without a
// window; Duplicate Entry fills the main window's own boxes the same way.

#include "app/rules/billing.h"
#include "app/rules/entry_rules.h"
#include "app/rules/formats.h"

namespace horavel::app {

using Kind = EditEvent::Kind;

bool EntryRules::EnterValues(const EntryValues& v) {
    const store::OptionSettings& o = options();
    // A box typed into and left, as the user does it: focus, the new text, then leaving it.
    const auto type = [this](ctl::Name box, const std::string& text) {
        Edited(EditEvent{std::string(box), Kind::kGotFocus, c_.view.Text(box)});
        c_.view.SetText(box, text);
    };
    const auto leave = [this](ctl::Name box) {
        Edited(EditEvent{std::string(box), Kind::kLostFocus, c_.view.Text(box)});
    };
    const auto code = [&](ctl::Name box, const std::string& value, const std::string& what) {
        if (value == c_.view.Text(box)) return true;
        type(box, value);
        leave(box);
        // A one-digit multiplier code is taken as its two-digit form.
        const std::string expected =
            box == ctl::txtMultiplierCode ? PadMultiplierCode(value) : value;
        if (!f_.CodeInvalid && CodeIn(box) == expected) return true;
        if (box == ctl::txtActivity && f_.ExpenseRefused) return false;  // the rules said why
        c_.messages.Tell(CodeNotFoundText(what, value), Icon::kExclamation);
        return false;
    };

    if (v.date && *v.date != r_.entry.Date) c_.view.SetDate(*v.date);
    if (!code(ctl::txtCustomer, v.customer, TrimmedWord(o.Customer_Label())) ||
        !code(ctl::txtProject, v.project, TrimmedWord(o.Project_Label())) ||
        !code(ctl::txtActivity, v.activity, TrimmedWord(o.Activity_Label()))) {
        return false;
    }
    if (v.billingStatus && *v.billingStatus != r_.entry.Billing_Status) {
        c_.view.SetText(ctl::cboBStatus, BillingStatusText(*v.billingStatus));
    }
    if (v.billingOption && !r_.expense() && r_.entry.Billing_Status == "1" &&
        *v.billingOption != r_.entry.Billing_Option) {
        c_.view.SetText(ctl::cboBOption, BillingOptionText(*v.billingOption, o));
    }
    if (!code(ctl::txtMultiplierCode, v.multiplier, "Multiplier")) return false;
    if (v.hours) {
        type(ctl::txtHours, *v.hours);
        // The mask takes back what does not fit the box; nothing is entered then.
        if (c_.view.Text(ctl::txtHours) != *v.hours) {
            c_.messages.Tell("\"" + *v.hours + "\" does not fit the " +
                                 std::string(r_.expense() ? "units" : "hours") + " box.",
                             Icon::kExclamation);
            return false;
        }
        leave(ctl::txtHours);
    }
    if (v.description) c_.view.SetText(ctl::txtDescription, *v.description);
    return true;
}

void EntryRules::DuplicateEntry() {
    const store::EntryRecord shown = r_.entry;
    if (shown.Customer_Number.empty() && shown.Activity_Number.empty()) return;
    EntryValues values;
    values.date = c_.list.ListDate();
    values.customer = shown.Customer_Number;
    values.project = shown.Project_Number;
    values.activity = shown.Activity_Number;
    values.multiplier = shown.Multiplier_Number;
    values.billingStatus = shown.Billing_Status;
    values.billingOption = shown.Billing_Option;
    values.hours = FormatEntryNumber(shown.Hours, 2, c_.view.DecimalPoint());
    values.description = shown.Description;
    // A new entry: no approval, not on hold; the rate and amount come from today's references.
    BlankNewEntry();
    EnterValues(values);
    MarkChanged();
}

}  // namespace horavel::app
