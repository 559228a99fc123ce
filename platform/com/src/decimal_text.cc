#include "decimal_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace horavel::com::detail {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Exponents beyond this make every value zero or an overflow anyway; clamping keeps the
// arithmetic on them safe.
constexpr int64_t kExponentLimit = 100000;

}  // namespace

// Accepts blanks around the number, one sign, digits with at most one point and at least one
// digit, and an exponent that needs a digit of its own; anything left over rejects the text. For
// example, "12.500e1" reads digits 12500 with three fraction digits and exponent 1. Dropping the
// two trailing zeros leaves 125 × 10^(1-3+2) = 125, and "0.050" leaves 5 × 10^-2.
std::optional<DecimalText> ParseDecimalText(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    DecimalText number;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }
    bool any_digit = false;
    bool seen_point = false;
    std::string digits;
    int64_t fraction_digits = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            any_digit = true;
            digits.push_back(c);
            if (seen_point) ++fraction_digits;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
    }
    if (!any_digit) return std::nullopt;
    int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative_exponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative_exponent = text[i] == '-';
            ++i;
        }
        if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            // Exponent digits past the limit are read but not accumulated, so the exponent stays
            // bounded.
            if (exponent < kExponentLimit) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negative_exponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    size_t first = digits.find_first_not_of('0');
    // All zeros: the value is zero, with no digits and exponent 0, and the sign is kept.
    if (first == std::string::npos) {
        number.digits.clear();
        number.exponent = 0;
        return number;
    }
    digits.erase(0, first);
    size_t last = digits.find_last_not_of('0');
    int64_t trailing = static_cast<int64_t>(digits.size() - 1 - last);
    digits.erase(last + 1);
    number.digits = std::move(digits);
    number.exponent = exponent - fraction_digits + trailing;
    return number;
}

// The value is digits × 10^exponent, and shift counts how far scaling moves the decimal point. For
// 1.25 (digits 125, exponent -2) at scale 0, shift is -2 and one whole digit is kept; the dropped
// 2 rounds down, giving 1. At scale 4, shift is 2 and the result is 12,500. More than 19 whole
// digits cannot fit.
std::optional<int64_t> RoundToScaled(const DecimalText& number, int scale) {
    if (number.digits.empty()) return 0;
    const int64_t n = static_cast<int64_t>(number.digits.size());
    const int64_t shift = number.exponent + scale;
    const int64_t whole_digits = n + shift;
    if (whole_digits > 19) return std::nullopt;

    // At most 19 digits (plus one when rounding up) fit in 64 unsigned bits.
    uint64_t magnitude = 0;
    bool round_up = false;
    if (shift >= 0) {
        for (char c : number.digits) magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        for (int64_t k = 0; k < shift; ++k) magnitude *= 10;
    } else {
        const int64_t keep = whole_digits;  // may be zero or negative
        for (int64_t k = 0; k < keep; ++k) {
            magnitude = magnitude * 10 + static_cast<unsigned>(number.digits[k] - '0');
        }
        if (keep >= 0) {
            char first_dropped = number.digits[keep];
            // Trailing zeros are stripped, so anything after the first dropped digit is > 0.
            bool more = keep + 1 < n;
            if (first_dropped > '5' || (first_dropped == '5' && more)) {
                round_up = true;
            } else if (first_dropped == '5') {
                // An exact half goes to the even neighbour: 2.5 keeps 2, and 3.5 becomes 4.
                round_up = (magnitude % 2) == 1;
            }
        }
        // keep < 0: the value is below a tenth of a unit and rounds to zero.
    }
    if (round_up) magnitude += 1;
    const uint64_t limit =
        static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (number.negative ? 1 : 0);
    if (magnitude > limit) return std::nullopt;
    if (number.negative) return static_cast<int64_t>(0 - magnitude);
    return static_cast<int64_t>(magnitude);
}

std::optional<double> ToDouble(const DecimalText& number) {
    if (number.digits.empty()) return 0.0;
    // magnitude_exponent places the decimal point relative to the first digit. Beyond ±400 the
    // value is surely above the largest double or below the smallest, so it is settled without
    // parsing.
    const int64_t magnitude_exponent = number.exponent + static_cast<int64_t>(number.digits.size());
    if (magnitude_exponent > 400) return std::nullopt;
    if (magnitude_exponent < -400) return number.negative ? -0.0 : 0.0;
    // Rebuilding the text as digits and an exponent lets from_chars do the rounding to a double.
    std::string text = number.digits + "e" + std::to_string(number.exponent);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Underflow gives zero; overflow has no value.
        if (magnitude_exponent > 0) return std::nullopt;
        value = 0;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return number.negative ? -value : value;
}

}  // namespace horavel::com::detail
