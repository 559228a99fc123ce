#pragma once
// The money side of an entry that needs no window: the captions of the billing statuses and
// options in the company's words, the list of options offered, and the amount arithmetic.

#include <string>
#include <string_view>
#include <vector>

#include "horavel/codec/values.h"
#include "store/reference.h"

namespace horavel::app {

// Billing status captions in code order: "1" "Billable", "2" "No Charge", "3" "Do Not Bill".
const std::vector<std::string>& BillingStatusCaptions();
std::string BillingStatusText(std::string_view code);  // empty for any other code
std::string BillingStatusCode(std::string_view caption);

// The caption of a billing option code: "Application", the employee word, "Division", the
// customer, project and activity words; empty for "0" or any other code.
std::string BillingOptionText(std::string_view code, const store::OptionSettings& options);
// The code of a caption, the first in code order that matches; "0" for the empty item and
// any caption not offered.
std::string BillingOptionCode(std::string_view caption, const store::OptionSettings& options);

// Division rates, and the "Division" option, count only at setup levels 1 to 3 with billing
// options in use.
bool DivisionRatesUsed(const store::OptionSettings& options);
bool SetupLevelAllowsDivision(const store::OptionSettings& options);
// Billing options, multipliers and rates of time entries are shown to this employee.
bool BillingShown(const store::OptionSettings& options, const store::EmployeeSettings& employee);
// The employee may change the billing option and multiplier ("3") and also type the rate ("4").
bool MayChangeBillingOption(const store::EmployeeSettings& employee);
bool MayTypeRate(const store::EmployeeSettings& employee);
// The billing option box takes a choice: the employee may change the option, and the company's
// setup level is not one that fixes it ("5", "6").
bool BillingOptionChoosable(const store::OptionSettings& options,
                            const store::EmployeeSettings& employee);

// The items of the billing option list, with or without an empty first item; empty when
// billing options are not in use.
std::vector<std::string> BillingOptionItems(const store::OptionSettings& options, bool emptyFirst);

// The product of two currency values, rounded to four places half away from zero (a fifth
// decimal of 5 rounds away from zero: 0.00005 becomes 0.0001), saturating at the range.
codec::Currency MultiplyCurrency(codec::Currency a, codec::Currency b);
// (hours x rate) x factor, rounded after each product; the rate is the stored, unmultiplied
// rate.
codec::Currency EntryAmount(codec::Currency hours, codec::Currency rate, codec::Currency factor);

// A multiplier code of one digit gets a leading zero ("5" becomes "05").
std::string PadMultiplierCode(std::string code);

// Blanks around a company word removed, as messages show it.
std::string TrimmedWord(std::string_view word);

}  // namespace horavel::app
