#pragma once
// The working copy of one entry while it is edited: the nineteen stored fields, what the rules
// keep beside them while the entry is on screen, and the flags that keep the rules from
// re-entering themselves when setting a control raises its events.

#include <map>
#include <string>
#include <string_view>

#include "horavel/codec/values.h"
#include "store/records.h"

namespace horavel::app {

// The code boxes whose lookup may be pending, and the lookup each opens.
enum class CodeField { kNone, kCustomer, kProject, kActivity, kMultiplier };

struct EditRecord {
    store::EntryRecord entry;  // the nineteen fields

    std::string BillingStatusText;  // caption of Billing_Status, or empty
    std::string BillingOptionText;  // caption of Billing_Option; "0" in a new entry
    std::string IsExpense = "N";    // the activity's expense field
    codec::Currency activityRate;   // the activity's rate, taken with the activity
    std::string RateSource;         // billing option chosen by the rate rules, "1" to "6"
    std::string ErrorField;         // "Cust", "Proj", "Acti", "BSta", "Hrs", "Rate", "Amt" or empty
    // The text of txtCustomer, txtProject, txtActivity, txtMultiplierCode, cboBStatus and
    // cboBOption when each last received the focus: a code typed and not found goes back to it.
    class FocusValues {
      public:
        std::string& operator[](std::string_view control) { return values_[std::string(control)]; }
        auto find(std::string_view control) const { return values_.find(control); }
        auto end() const { return values_.end(); }
        void clear() { values_.clear(); }

      private:
        std::map<std::string, std::string, std::less<>> values_;
    } FocusValue;

    bool expense() const { return IsExpense == "Y"; }
};

struct EditFlags {
    bool CodeInvalid = false;     // the code just typed was not found
    bool ExpenseRefused = false;  // an expense activity was just refused
    bool NoCharge = false;        // set by the charge rules
    bool DoNotBill = false;
    bool LookupCancelled = false;
    // Set while a code change re-shows the entry, so the show neither reloads the stored entry
    // over the edits nor moves the focus.
    bool revalidatingCustomer = false;
    bool revalidatingProject = false;
    bool revalidatingActivity = false;
    bool revalidatingMultiplier = false;
    // The billing option is being chosen by the billing status rules.
    bool optionFromStatus = false;
    bool lookupInProgress = false;               // a lookup window is up for a code box
    CodeField pendingLookup = CodeField::kNone;  // a lookup has returned a choice
    CodeField lastLookup = CodeField::kNone;     // the lookup that returned last

    bool revalidating() const {
        return revalidatingCustomer || revalidatingProject || revalidatingActivity ||
               revalidatingMultiplier;
    }
};

}  // namespace horavel::app
