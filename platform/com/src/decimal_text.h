#pragma once
// Numbers written in text, read exactly: the digits and a power of ten, so that Currency and
// whole-number conversions round the written value, not a binary approximation of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horavel::com::detail {

struct DecimalText {
    bool negative = false;
    std::string digits;    // no leading zeros; empty for zero
    int64_t exponent = 0;  // value = digits * 10^exponent
};

// Blanks around, a sign, digits with at most one ".", an optional exponent ("1.5E+3").
std::optional<DecimalText> ParseDecimalText(std::string_view text);

// value * 10^scale rounded half to even; nullopt when it does not fit in int64_t.
std::optional<int64_t> RoundToScaled(const DecimalText& number, int scale);

// The nearest double; nullopt when beyond the double range.
std::optional<double> ToDouble(const DecimalText& number);

}  // namespace horavel::com::detail
