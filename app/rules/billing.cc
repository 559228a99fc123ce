/*
 * Turns billing status and option codes into captions and back, decides from the company's setup
 * level and the employee's billing authority which billing controls apply, and does the
 * fixed-point amount arithmetic. The option captions are the company's own words, so
 * BillingOptionCode finds a code by running every code back through BillingOptionText. Changing a
 * caption there changes both directions at once. EntryAmount is two MultiplyCurrency calls in a
 * row.
 */
#include "app/rules/billing.h"

#include <limits>

namespace horavel::app {

const std::vector<std::string>& BillingStatusCaptions() {
    // Built once on the first call and kept for the program's life; the position plus one is the
    // code, so the order must stay "1", "2", "3".
    static const std::vector<std::string> captions = {"Billable", "No Charge", "Do Not Bill"};
    return captions;
}

std::string BillingStatusText(std::string_view code) {
    if (code == "1") return "Billable";
    if (code == "2") return "No Charge";
    if (code == "3") return "Do Not Bill";
    return {};
}

std::string BillingStatusCode(std::string_view caption) {
    if (caption == "Billable") return "1";
    if (caption == "No Charge") return "2";
    if (caption == "Do Not Bill") return "3";
    return {};
}

std::string BillingOptionText(std::string_view code, const store::OptionSettings& options) {
    if (code == "1") return "Application";
    if (code == "2") return options.Employee_Label();
    if (code == "3") return "Division";
    if (code == "4") return options.Customer_Label();
    if (code == "5") return options.Project_Label();
    if (code == "6") return options.Activity_Label();
    return {};
}

std::string BillingOptionCode(std::string_view caption, const store::OptionSettings& options) {
    // Checked before the search, so the empty list item maps to "0" even when a company word is
    // itself empty.
    if (caption.empty()) return "0";
    // The first match in code order wins: if the customer and project words are both "Client",
    // "Client" gives "4", never "5".
    for (const char* code : {"1", "2", "3", "4", "5", "6"}) {
        if (BillingOptionText(code, options) == caption) return code;
    }
    return "0";
}

bool SetupLevelAllowsDivision(const store::OptionSettings& options) {
    const std::string& level = options.Setup_Level();
    // Any other level, the empty string included, rules the division option out.
    return level == "1" || level == "2" || level == "3";
}

bool DivisionRatesUsed(const store::OptionSettings& options) {
    return SetupLevelAllowsDivision(options) && options.Billing_Options_Used() == "Y";
}

bool BillingShown(const store::OptionSettings& options, const store::EmployeeSettings& employee) {
    // Authority "1" hides billing whatever the company's options say.
    return employee.Billing_Authority != "1" && options.Billing_Options_Used() == "Y";
}

bool MayChangeBillingOption(const store::EmployeeSettings& employee) {
    return employee.Billing_Authority == "3" || employee.Billing_Authority == "4";
}

bool MayTypeRate(const store::EmployeeSettings& employee) {
    return employee.Billing_Authority == "4";
}

bool BillingOptionChoosable(const store::OptionSettings& options,
                            const store::EmployeeSettings& employee) {
    const std::string& level = options.Setup_Level();
    // Authority "3" or "4" is required, and levels "5" and "6" fix the option, so they never allow
    // a choice.
    return MayChangeBillingOption(employee) && level != "5" && level != "6";
}

std::vector<std::string> BillingOptionItems(const store::OptionSettings& options, bool emptyFirst) {
    std::vector<std::string> items;
    if (options.Billing_Options_Used() != "Y") return items;
    if (emptyFirst) items.emplace_back();
    for (const char* code : {"1", "2", "3", "4", "5", "6"}) {
        // Outside setup levels 1 to 3 the list has five captions (six with the empty first item),
        // and "Division" is the one left out.
        if (std::string_view(code) == "3" && !SetupLevelAllowsDivision(options)) continue;
        items.push_back(BillingOptionText(code, options));
    }
    return items;
}

codec::Currency MultiplyCurrency(codec::Currency a, codec::Currency b) {
    // The product of two currency values needs 128 bits before it is scaled back.
    __extension__ using Wide = __int128;
    // With four places, 1.5 hours (15000 ticks) times 125 (1250000 ticks) is 18,750,000,000 before
    // scaling, which is already near the top of int64 for larger hours and rates; the 128-bit
    // product cannot overflow.
    const Wide product = static_cast<Wide>(a.ticks) * b.ticks;
    const Wide scale = codec::Currency::kScale;
    const Wide half = scale / 2;
    // Negatives are rounded by their magnitude and the sign put back, so -0.00005 becomes -0.0001,
    // the mirror of the positive case.
    Wide rounded = product >= 0 ? (product + half) / scale : -((-product + half) / scale);
    constexpr auto kMax = std::numeric_limits<int64_t>::max();
    constexpr auto kMin = std::numeric_limits<int64_t>::min();
    // An out-of-range result is clamped to the int64 limits instead of wrapping to the opposite
    // sign.
    if (rounded > kMax) rounded = kMax;
    if (rounded < kMin) rounded = kMin;
    return {static_cast<int64_t>(rounded)};
}

codec::Currency EntryAmount(codec::Currency hours, codec::Currency rate, codec::Currency factor) {
    // Rounding after each product can give a different last place than rounding hours x rate x
    // factor once.
    return MultiplyCurrency(MultiplyCurrency(hours, rate), factor);
}

std::string PadMultiplierCode(std::string code) {
    // Only a lone digit is padded: "A", "12" and the empty string come back unchanged.
    if (code.size() == 1 && code[0] >= '0' && code[0] <= '9') code.insert(0, "0");
    return code;
}

std::string TrimmedWord(std::string_view word) {
    const auto first = word.find_first_not_of(' ');
    // Only spaces count as blanks: a tab stays. An empty or all-space word gives the empty string.
    if (first == std::string_view::npos) return {};
    return std::string(word.substr(first, word.find_last_not_of(' ') - first + 1));
}

}  // namespace horavel::app
