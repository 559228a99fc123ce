/*
 * Converts between text and the codec's numeric, currency and date values. Parsing first scans a
 * decimal into a sign, its significant digits and a power of ten. It then rounds that, half to
 * even, into a scaled 64-bit integer, so whole numbers and currency share one path; doubles go
 * through std::from_chars once the same scan accepts the text. Dates are read with a small cursor
 * that takes an optional M/d/yyyy, M/d/yy or yyyy-M-d date and an optional 12- or 24-hour time,
 * and a missing date defaults to 1899-12-30. Formatting writes doubles with 15 significant digits
 * and an uppercase E, currency without trailing zeros, and dates with a time only when it is not
 * midnight.
 */
#include "horavel/codec/text_forms.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "horavel/codec/errors.h"

namespace horavel::codec {
namespace {

// Only spaces and tabs are trimmed; any other whitespace stays in the text and makes the scan
// fail.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number as written: sign, digits with an optional point, optional exponent.
struct DecimalText {
    bool negative = false;
    std::string digits;    // significant digits, no leading zeros, no point
    int64_t exponent = 0;  // value = digits * 10^exponent
};

// Leading zeros are dropped and trailing zeros kept, so "-0012.50e1" gives negative, digits
// "1250", exponent -2+1 = -1, which is 125. For "0.005", the zeros after the point still lower the
// exponent, giving digits "5" and exponent -3.
std::optional<DecimalText> ScanDecimal(std::string_view raw) {
    std::string_view text = TrimSpaces(raw);
    DecimalText out;
    size_t i = 0;
    // A sign alone, or "." alone, has no digit and fails below; "5." and ".5" are both accepted.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) out.negative = text[i++] == '-';
    bool sawDigit = false;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            sawDigit = true;
            // An all-zero text such as "000" leaves digits empty, which ScaledInteger reads as 0.
            if (!(out.digits.empty() && c == '0')) out.digits += c;
            if (afterPoint) --out.exponent;
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (!sawDigit) return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExp = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExp = text[i++] == '-';
        // An exponent marker needs at least one digit, so "1e" and "1e+" are rejected.
        if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
        int64_t e = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            // The cap stops e from growing, but the loop still consumes every exponent digit so
            // the end-of-text check below sees none left.
            if (e < 1'000'000) e = e * 10 + (text[i] - '0');  // beyond this any value overflows
        }
        out.exponent += negativeExp ? -e : e;
    }
    // Anything left after the number, such as "12abc", rejects the whole text.
    if (i != text.size()) return std::nullopt;
    return out;
}

// Rounds digits * 10^(exponent + scale) to an integer, half to even; nullopt on overflow.
std::optional<int64_t> ScaledInteger(const DecimalText& d, int scale) {
    if (d.digits.empty()) return 0;
    // For "12.25" at scale 4, digits are "1225" and exponent -2, so shift is 2 and the result is
    // 122500.
    const int64_t shift = d.exponent + scale;
    const size_t total = d.digits.size();
    size_t integerDigits;
    if (shift >= 0) {
        // This bound is on digit count only; 19 digits can still exceed the int64 range, which the
        // limit check at the end catches.
        if (static_cast<int64_t>(total) + shift > 19) return std::nullopt;
        integerDigits = total;
    } else {
        const int64_t dropped = -shift;
        // When every digit falls after the point, as in "0.125" at scale 0, the integer part is 0.
        integerDigits = dropped >= static_cast<int64_t>(total) ? 0 : total - dropped;
        // Digits after the point do not make a longer integer part fit.
        if (integerDigits > 19) return std::nullopt;
    }
    // At most 19 integer digits, so the magnitude fits 64 unsigned bits even after rounding.
    uint64_t magnitude = 0;
    for (size_t k = 0; k < integerDigits; ++k) magnitude = magnitude * 10 + (d.digits[k] - '0');
    for (int64_t k = 0; shift > 0 && k < shift; ++k) magnitude *= 10;

    if (shift < 0) {
        // The first dropped digit decides, the rest break a tie; a dropped digit beyond the
        // written ones is 0.
        const int64_t dropped = -shift;
        // "2.5" at scale 0: magnitude 2, first dropped digit 5, nothing after it, magnitude even,
        // so it stays 2; "3.5" rounds up to 4. With dropped beyond the written digits firstDropped
        // is negative and first is 0, so no rounding.
        const int64_t firstDropped = static_cast<int64_t>(total) - dropped;
        const int first = firstDropped >= 0 ? d.digits[firstDropped] - '0' : 0;
        bool restNonZero = false;
        for (size_t k = static_cast<size_t>(std::max<int64_t>(firstDropped + 1, 0)); k < total; ++k)
            restNonZero |= d.digits[k] != '0';
        const bool roundUp = first > 5 || (first == 5 && (restNonZero || (magnitude & 1)));
        if (roundUp) ++magnitude;
    }
    const uint64_t limit =
        static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (d.negative ? 1 : 0);
    if (magnitude > limit) return std::nullopt;
    return d.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// Text that fails the scan is TypeMismatch; a value beyond int64 or beyond T is Overflow, so
// "40000" as int16_t overflows. A fraction rounds half to even, so "2.5" reads as 2.
template <typename T>
Result<T> ParseWhole(std::string_view text) {
    auto decimal = ScanDecimal(text);
    if (!decimal) return errors::TypeMismatch();
    auto value = ScaledInteger(*decimal, 0);
    if (!value || *value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max())
        return errors::Overflow();
    return static_cast<T>(*value);
}

// The text forms are appended to the caller's text: a record's text is built in one buffer.
void AppendWhole(std::string& out, int64_t value) {
    // 24 bytes hold the longest int64 text, 20 characters with the sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void AppendTwoDigits(std::string& out, int v) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
}

// Hours are 12-hour and unpadded: hour 0 is "12:mm:ss AM" and hour 13 is "1:mm:ss PM"; minutes and
// seconds always take two digits.
void AppendTime(std::string& out, const DateTime::Civil& c) {
    const int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
    AppendWhole(out, hour12);
    out += ':';
    AppendTwoDigits(out, c.minute);
    out += ':';
    AppendTwoDigits(out, c.second);
    out += c.hour < 12 ? " AM" : " PM";
}

// A small cursor over date and time text.
struct Scanner {
    std::string_view text;
    size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    void SkipSpaces() {
        while (Peek() == ' ') ++pos;
    }
    // Up to maxDigits digits; the count read goes to *count.
    std::optional<int> Number(int maxDigits, int* count = nullptr) {
        int value = 0, n = 0;
        while (n < maxDigits && IsDigit(Peek())) value = value * 10 + (text[pos++] - '0'), ++n;
        if (count) *count = n;
        if (n == 0) return std::nullopt;
        return value;
    }
    bool Accept(char c) {
        if (Peek() != c) return false;
        ++pos;
        return true;
    }
};

// Years outside 100..9999 are refused; leap years follow the Gregorian rule, so 1900 has no 29
// February and 2000 does.
bool ValidDay(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// "M/d/yyyy", "M/d/yy" or "yyyy-M-d".
bool ScanDate(Scanner& s, int& year, int& month, int& day) {
    int firstDigits = 0;
    auto first = s.Number(4, &firstDigits);
    if (!first) return false;
    const char sep = s.Peek();
    if (sep != '/' && sep != '-') return false;
    ++s.pos;
    auto second = s.Number(2);
    if (!second || !s.Accept(sep)) return false;
    int lastDigits = 0;
    auto third = s.Number(4, &lastDigits);
    if (!third) return false;
    if (firstDigits > 2) {
        year = *first, month = *second, day = *third;
    } else {
        month = *first, day = *second, year = *third;
        // Two-digit years: 00-29 are this century's, 30-99 the last one's.
        if (lastDigits <= 2) year += year < 30 ? 2000 : 1900;
    }
    return true;
}

// "h:mm[:ss][ AM|PM]".
bool ScanTime(Scanner& s, int& hour, int& minute, int& second) {
    auto h = s.Number(2);
    if (!h || !s.Accept(':')) return false;
    auto m = s.Number(2);
    if (!m) return false;
    second = 0;
    if (s.Accept(':')) {
        auto sec = s.Number(2);
        if (!sec) return false;
        second = *sec;
    }
    hour = *h, minute = *m;
    s.SkipSpaces();
    // The marker is case-insensitive and its M is optional, so "5:30 p" is accepted; at the end of
    // text Peek's '\0' is no marker.
    const char marker = static_cast<char>(std::toupper(static_cast<unsigned char>(s.Peek())));
    if (marker == 'A' || marker == 'P') {
        ++s.pos;
        if (std::toupper(static_cast<unsigned char>(s.Peek())) == 'M') ++s.pos;
        // With a marker the hour must be 1..12; without one, the final check allows 0..23.
        if (hour < 1 || hour > 12) return false;
        hour = hour % 12 + (marker == 'P' ? 12 : 0);
    }
    return hour <= 23 && minute <= 59 && second <= 59;
}

}  // namespace

std::string FormatInteger(int64_t value) {
    return std::to_string(value);
}

// Fifteen significant digits in general format: 0.1 gives "0.1" and 1e20 gives "1E+20" once the
// exponent letter is raised.
std::string FormatDouble(double value) {
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

void AppendCurrency(Currency value, std::string& out) {
    // Written whole into a buffer first: one append per amount, as every record has some.
    char text[32];
    char* end = text;
    const bool negative = value.ticks < 0;
    // Negating in unsigned arithmetic gives the magnitude even for INT64_MIN.
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(value.ticks) : static_cast<uint64_t>(value.ticks);
    if (negative) *end++ = '-';
    end = std::to_chars(end, text + sizeof text, magnitude / static_cast<uint64_t>(Currency::kScale))
              .ptr;
    // For ticks 122500, as ParseCurrency makes from "12.25", the whole part is 12 and the fraction
    // 2500. Trimming makes that 25 with places 2, giving "12.25".
    uint64_t fraction = magnitude % static_cast<uint64_t>(Currency::kScale);
    if (fraction != 0) {
        int places = 4;
        while (fraction % 10 == 0) fraction /= 10, --places;
        *end++ = '.';
        // Digits are filled backwards from end + places, so leading fraction zeros appear: ticks
        // -1 gives "-0.0001".
        for (char* p = end + places; p != end; fraction /= 10)
            *--p = static_cast<char>('0' + fraction % 10);
        end += places;
    }
    out.append(text, end);
}

std::string FormatCurrency(Currency value) {
    std::string text;
    AppendCurrency(value, text);
    return text;
}

void AppendDate(DateTime value, std::string& out) {
    const DateTime::Civil c = value.ToCivil();
    // Values on day zero (0 <= seconds < one day) print only their time, such as "5:30:00 PM"; on
    // any other day a midnight time is left off, as in "6/15/2009".
    if (value.seconds >= 0 && value.seconds < DateTime::kSecondsPerDay) return AppendTime(out, c);
    AppendWhole(out, c.month);
    out += '/';
    AppendWhole(out, c.day);
    out += '/';
    AppendWhole(out, c.year);
    if (c.hour != 0 || c.minute != 0 || c.second != 0) {
        out += ' ';
        AppendTime(out, c);
    }
}

std::string FormatDate(DateTime value) {
    std::string text;
    AppendDate(value, text);
    return text;
}

bool IsNumeric(std::string_view text) {
    return ScanDecimal(text).has_value();
}

Result<int16_t> ParseInteger(std::string_view text) {
    return ParseWhole<int16_t>(text);
}
Result<int32_t> ParseLong(std::string_view text) {
    return ParseWhole<int32_t>(text);
}

// IsNumeric runs first so texts that from_chars alone would take, such as "inf", "nan" or hex
// digits, are TypeMismatch. The plus is stripped because from_chars does not accept one.
Result<double> ParseDouble(std::string_view text) {
    std::string_view trimmed = TrimSpaces(text);
    if (!IsNumeric(trimmed)) return errors::TypeMismatch();
    if (!trimmed.empty() && trimmed.front() == '+') trimmed.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as 0, as it always has; only too large a magnitude overflows.
        auto decimal = ScanDecimal(trimmed);
        // A magnitude below 1, such as "1e-400" (digits "1", exponent -400, sum -399), reads as
        // 0.0; "1e400" is Overflow.
        if (decimal && decimal->exponent + static_cast<int64_t>(decimal->digits.size()) < 0)
            return 0.0;
        return errors::Overflow();
    }
    if (ec != std::errc() || end != trimmed.data() + trimmed.size()) return errors::TypeMismatch();
    return value;
}

Result<Currency> ParseCurrency(std::string_view text) {
    auto decimal = ScanDecimal(text);
    if (!decimal) return errors::TypeMismatch();
    // Scale 4 stores ten-thousandths: "12.25" is 122500 ticks, a fifth decimal place rounds half
    // to even, and more than int64 holds is Overflow.
    auto ticks = ScaledInteger(*decimal, 4);
    if (!ticks) return errors::Overflow();
    return Currency{*ticks};
}

Result<DateTime> ParseDate(std::string_view raw) {
    Scanner s{TrimSpaces(raw)};
    // The defaults stand when no date is written, so "5:30 PM" becomes 1899-12-30 17:30:00.
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    const size_t start = s.pos;
    bool sawDate = ScanDate(s, year, month, day);
    if (!sawDate) {
        // A failed date scan may have consumed digits, as "5:30" reads "5" before the separator
        // check fails, so the cursor rewinds for the time scan.
        s.pos = start;
        year = 1899, month = 12, day = 30;
    } else if (!s.AtEnd()) {
        // A date may be followed by 'T' or by spaces before its time.
        if (!s.Accept('T')) s.SkipSpaces();
    }
    // A time is required when there is no date, so empty text fails here with TypeMismatch; a date
    // alone needs nothing more.
    if (!s.AtEnd() || !sawDate) {
        if (!ScanTime(s, hour, minute, second)) return errors::TypeMismatch();
    }
    // The default 1899-12-30 passes ValidDay, so only written dates are refused by it, such as
    // "2/30/2009".
    if (!s.AtEnd() || !ValidDay(year, month, day)) return errors::TypeMismatch();
    return DateTime::FromCivil(year, month, day, hour, minute, second);
}

}  // namespace horavel::codec
