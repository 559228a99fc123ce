// Which event of the edit area runs which rule, and where the keyboard goes next: Enter moves
// on (a key box only once its code passed), Enter in hours and amount leads to the
// description, F2 opens a key box's lookup, and a code not found keeps the focus in its box.

#include <cstdio>

#include "app/rules/billing.h"
#include "app/rules/entry_rules.h"

namespace horavel::app {

namespace {

using Kind = EditEvent::Kind;

bool IsKeyBox(std::string_view c) {
    return c == ctl::txtCustomer || c == ctl::txtProject || c == ctl::txtActivity ||
           c == ctl::txtMultiplierCode;
}

bool IsNumberBox(std::string_view c) {
    return c == ctl::txtHours || c == ctl::txtRate || c == ctl::txtAmount;
}

// "MM/dd/yyyy", as the date picker reports its date.
std::optional<codec::DateTime> PickerDate(const std::string& text) {
    int month = 0, day = 0, year = 0;
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d", &month, &day, &year) != 3) return std::nullopt;
    return codec::DateTime::FromCivil(year, month, day);
}

CodeField LookupOf(std::string_view c) {
    if (c == ctl::txtCustomer || c == ctl::cmdCustomer) return CodeField::kCustomer;
    if (c == ctl::txtProject || c == ctl::cmdProject) return CodeField::kProject;
    if (c == ctl::txtActivity || c == ctl::cmdActivity) return CodeField::kActivity;
    if (c == ctl::txtMultiplierCode || c == ctl::cmdMultiplier) return CodeField::kMultiplier;
    return CodeField::kNone;
}

}  // namespace

void EntryRules::Edited(const EditEvent& event) {
    if (c_.flags.DialogOpen && event.kind != Kind::kChanged) return;
    switch (event.kind) {
        case Kind::kChanged:
            Changed(event);
            break;
        case Kind::kClicked:
            // Clicking into a number box is the start of an edit.
            if (IsNumberBox(event.control)) MarkChanged();
            break;
        case Kind::kGotFocus:
            if (IsKeyBox(event.control) || event.control == ctl::cboBStatus ||
                event.control == ctl::cboBOption) {
                r_.FocusValue[event.control] = event.text;
            }
            typedSinceFocus_.erase(event.control);
            break;
        case Kind::kLostFocus:
            LostFocus(event);
            break;
        case Kind::kEnter:
            EnterPressed(event);
            break;
        case Kind::kLookup:
            if (const CodeField field = LookupOf(event.control); field != CodeField::kNone) {
                LookupCode(field);
            }
            break;
    }
}

void EntryRules::RunMask(ctl::Name box) {
    int32_t integers = 2;
    int32_t decimals = 2;
    if (box == ctl::txtHours) {
        integers = r_.expense() ? 5 : 2;
    } else if (box == ctl::txtRate) {
        integers = 5, decimals = 3;
    } else {
        integers = 8;
    }
    if (quiet_ > 0) {
        // What the rules show (a multiplied rate, a computed amount) is not typing: it is
        // accepted as it stands and becomes the text a later keystroke falls back to.
        integers = 20;
        decimals = 4;
    }
    clsM90Mask& mask = masks_[std::string(box)];
    mask.SetMask(integers, decimals);
    mask.SetDecimalPoint(c_.view.DecimalPoint());
    mask.gVerify_Change(c_.view.NumberBox(box));
}

void EntryRules::Changed(const EditEvent& event) {
    const std::string_view c = event.control;
    const bool byUser = !c_.state.Loading && quiet_ == 0;
    if (IsNumberBox(c)) {
        RunMask(c);
        if (byUser) {
            MarkChanged();
            typedSinceFocus_.insert(event.control);
        }
        return;
    }
    if (c == ctl::cboBOption) {
        ApplyBillingOption(event.fromKeyboard);
        return;
    }
    if (!byUser) return;
    if (IsKeyBox(c)) {
        // A code being typed changes nothing in the entry: the factor, like the other codes'
        // consequences, follows the code only once the code is checked, so the factor shown
        // and stored is always that of the code stored.
        MarkChanged();
        typedSinceFocus_.insert(event.control);
    } else if (c == ctl::cboBStatus) {
        ApplyBillingStatus(event.fromKeyboard);
    } else if (c == ctl::txtDescription) {
        r_.entry.Description = event.text;
        MarkChanged();
    } else if (c == ctl::dtpDate) {
        if (const auto date = PickerDate(event.text)) r_.entry.Date = *date;
        MarkChanged();
    } else if (c == ctl::chkReimburse) {
        r_.entry.Reimburse = c_.view.Checked(ctl::chkReimburse) ? "Y" : "N";
        MarkChanged();
    } else if (c == ctl::chkApproved) {
        ApproveEntry(c_.view.Checked(ctl::chkApproved));
    } else if (c == ctl::chkOnHold) {
        HoldEntry(c_.view.Checked(ctl::chkOnHold));
    }
}

bool EntryRules::ValidateCode(ctl::Name box) {
    typedSinceFocus_.erase(std::string(box));
    if (box == ctl::txtCustomer) {
        ValidateCustomer();
    } else if (box == ctl::txtProject) {
        ValidateProject();
    } else if (box == ctl::txtActivity) {
        ValidateActivity();
    } else {
        ValidateMultiplier();
    }
    return !f_.CodeInvalid;
}

void EntryRules::NumberEntered(ctl::Name box) {
    typedSinceFocus_.erase(std::string(box));
    if (box == ctl::txtHours) {
        HoursEntered();
    } else if (box == ctl::txtRate) {
        RateEntered();
    } else {
        AmountEntered();
    }
}

void EntryRules::FocusAfterActivity() {
    const bool toOption = !r_.expense() && billingShown() &&
                          BillingOptionChoosable(options(), employee()) &&
                          r_.entry.Billing_Status == "1";
    Focus(toOption ? ctl::cboBOption : ctl::txtHours);
}

void EntryRules::LostFocus(const EditEvent& event) {
    const std::string_view c = event.control;
    if (typedSinceFocus_.count(c) == 0) return;
    if (IsKeyBox(c)) {
        if (!ValidateCode(c)) {
            // A code not found keeps the focus in its box, with its old code selected.
            Focus(c);
            SelectFieldText(c);
        } else if (c == ctl::txtActivity) {
            FocusAfterActivity();
        }
    } else if (IsNumberBox(c)) {
        NumberEntered(c);
    }
}

void EntryRules::EnterPressed(const EditEvent& event) {
    const std::string_view c = event.control;
    if (IsKeyBox(c)) {
        const std::string text = c_.view.Text(c);
        const auto focusValue = r_.FocusValue.find(c);
        const bool unchanged = focusValue != r_.FocusValue.end() && focusValue->second == text;
        if (text.empty() || unchanged || typedSinceFocus_.count(c) == 0) {
            c_.view.FocusNext();
        } else if (!ValidateCode(c)) {
            Focus(c);
            SelectFieldText(c);
        } else if (c == ctl::txtActivity) {
            FocusAfterActivity();
        } else {
            c_.view.FocusNext();
        }
        return;
    }
    if (c == ctl::txtHours || c == ctl::txtAmount) {
        if (typedSinceFocus_.count(c) != 0) NumberEntered(c);
        Focus(ctl::txtDescription);
        return;
    }
    if (c == ctl::txtRate) {
        if (typedSinceFocus_.count(c) != 0) NumberEntered(c);
        c_.view.FocusNext();
        return;
    }
    if (c == ctl::cboBStatus) {
        if (!ApplyBillingStatus(false)) c_.view.FocusNext();
        return;
    }
    if (c == ctl::cboBOption) {
        if (!ApplyBillingOption(false)) c_.view.FocusNext();
        return;
    }
    c_.view.FocusNext();
}

}  // namespace horavel::app
