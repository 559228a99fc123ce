/*
 * Converts Variants between automation types. Every numeric conversion first turns the value into
 * a Number: integers and Currency become exact ticks, text keeps its parsed decimal digits, and
 * Double or Date becomes a double. That Number is then rounded half to even to whole units or to
 * ticks, and checked against the target's range. Strings, dates and byte arrays follow their own
 * paths, and ChangeType picks the converter for a target type and wraps the result back into a
 * Variant. Failures come back as Result errors: type mismatch, overflow, argument not optional or
 * object required.
 */
#include "horavel/com/coerce.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "decimal_text.h"
#include "horavel/com/text_forms.h"

namespace horavel::com {
namespace {

Error Mismatch() {
    return StandardError(kTypeMismatch);
}
Error Overflowed() {
    return StandardError(kOverflow);
}
Error NotOptional() {
    return StandardError(kArgumentNotOptional);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Every number a value can stand for, exactly where the source is exact: whole numbers and
// Currency as ticks (scaled by 10,000), text as its written digits, the rest as doubles.
struct Number {
    // Only the member that kind names is meaningful.
    enum Kind { kTicks, kText, kDouble } kind = kTicks;
    int64_t ticks = 0;
    detail::DecimalText text;
    double value = 0;
};

Number FromTicks(int64_t ticks) {
    return Number{Number::kTicks, ticks, {}, 0};
}
Number FromDouble(double value) {
    return Number{Number::kDouble, 0, {}, value};
}

Result<Number> NumberOf(const Variant& value) {
    switch (value.type()) {
        case VarType::Empty:
            return FromTicks(0);
        case VarType::Boolean:
            // True counts as -1, which is -10,000 ticks.
            return FromTicks(value.boolean() ? -Currency::kScale : 0);
        case VarType::Byte:
            return FromTicks(value.byte() * Currency::kScale);
        case VarType::Integer:
            return FromTicks(value.integer() * Currency::kScale);
        case VarType::Long:
            return FromTicks(int64_t{value.lng()} * Currency::kScale);
        case VarType::Currency:
            return FromTicks(value.currency().ticks);
        case VarType::Double:
            return FromDouble(value.dbl());
        case VarType::Date:
            return FromDouble(value.date().serial);
        case VarType::String: {
            std::string_view text = Trimmed(value.string());
            // Text reading "True" or "False" in any case converts like the Boolean value. Other
            // text must be a decimal number, and it is kept as digits so that "0.1" becomes
            // exactly 1,000 ticks rather than a rounded double.
            if (EqualsIgnoringCase(text, "True")) return FromTicks(-Currency::kScale);
            if (EqualsIgnoringCase(text, "False")) return FromTicks(0);
            auto decimal = detail::ParseDecimalText(text);
            if (!decimal) return Mismatch();
            return Number{Number::kText, 0, std::move(*decimal), 0};
        }
        case VarType::Missing:
            // An omitted argument cannot be converted. Object, Bytes and other types are not
            // numbers.
            return NotOptional();
        default:
            return Mismatch();
    }
}

// The number scaled by 10^scale (0: whole, 4: Currency ticks), rounded half to even.
Result<int64_t> Scaled(const Number& number, int scale) {
    // Ticks to whole units: 25,000 (2.5) gives whole 2 and rest 5,000, and 2 is even, so it stays
    // 2. 35,000 gives 3 and rounds to 4. Division truncates toward zero, so rest carries the sign;
    // -25,000 gives -2 with rest -5,000 and stays -2.
    switch (number.kind) {
        case Number::kTicks: {
            if (scale == 4) return number.ticks;
            int64_t whole = number.ticks / Currency::kScale;
            const int64_t rest = number.ticks % Currency::kScale;
            const int64_t half = Currency::kScale / 2;
            if (rest > half || (rest == half && whole % 2 != 0)) ++whole;
            if (rest < -half || (rest == -half && whole % 2 != 0)) --whole;
            return whole;
        }
        case Number::kText: {
            auto scaled = detail::RoundToScaled(number.text, scale);
            if (!scaled) return Overflowed();
            return *scaled;
        }
        case Number::kDouble: {
            // nearbyint rounds in the current rounding mode, which by default is to nearest with
            // ties to even. Scale 4 multiplies by 10,000 first, so 1.23456 becomes 12,346 ticks.
            const double rounded = std::nearbyint(number.value * (scale == 4 ? 10000.0 : 1.0));
            // 2^63 is exactly representable; anything at or beyond it does not fit.
            if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
                // The test is written negated, so a NaN, which fails every comparison, is also
                // reported as overflow.
                return Overflowed();
            }
            return static_cast<int64_t>(rounded);
        }
    }
    return Mismatch();
}

// Whole number in [low, high], rounding half to even.
Result<int64_t> WholeNumber(const Variant& value, int64_t low, int64_t high) {
    auto number = NumberOf(value);
    if (!number) return number.error();
    auto whole = Scaled(number.value(), 0);
    if (!whole) return whole.error();
    // The range is checked after rounding. For Byte, 254.5 rounds to 254 and fits, while 255.5
    // rounds to 256 and overflows.
    if (whole.value() < low || whole.value() > high) return Overflowed();
    return whole.value();
}

std::string DoubleText(double value) {
    // Both zeros give "0". Other values use %g style with at most 15 significant digits and "E"
    // for the exponent, so 1e20 reads "1E+20".
    if (value == 0) return "0";
    char text[64];
    auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    if (error != std::errc()) return "0";
    std::string result(text, end);
    for (char& c : result) {
        if (c == 'e') c = 'E';
    }
    return result;
}

}  // namespace

Result<bool> ToBoolean(const Variant& value) {
    if (value.type() == VarType::Boolean) return value.boolean();
    auto number = NumberOf(value);
    if (!number) return number.error();
    switch (number.value().kind) {
        case Number::kTicks:
            // Text that is zero parses to no digits, so any digit left means the value is nonzero.
            return number.value().ticks != 0;
        case Number::kText:
            return !number.value().text.digits.empty();
        case Number::kDouble:
            return number.value().value != 0;
    }
    return Mismatch();
}

Result<uint8_t> ToByte(const Variant& value) {
    // True is -1, which would overflow a Byte, so Booleans map straight to 255 and 0.
    if (value.type() == VarType::Boolean) return static_cast<uint8_t>(value.boolean() ? 255 : 0);
    auto whole = WholeNumber(value, 0, 255);
    if (!whole) return whole.error();
    return static_cast<uint8_t>(whole.value());
}

Result<int16_t> ToInteger(const Variant& value) {
    auto whole = WholeNumber(value, std::numeric_limits<int16_t>::min(),
                             std::numeric_limits<int16_t>::max());
    if (!whole) return whole.error();
    return static_cast<int16_t>(whole.value());
}

Result<int32_t> ToLong(const Variant& value) {
    auto whole = WholeNumber(value, std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max());
    if (!whole) return whole.error();
    return static_cast<int32_t>(whole.value());
}

Result<Currency> ToCurrency(const Variant& value) {
    auto number = NumberOf(value);
    if (!number) return number.error();
    auto ticks = Scaled(number.value(), 4);
    if (!ticks) return ticks.error();
    return Currency{ticks.value()};
}

Result<double> ToDouble(const Variant& value) {
    auto number = NumberOf(value);
    if (!number) return number.error();
    switch (number.value().kind) {
        case Number::kTicks:
            // Ticks back to units: 15,000 becomes 1.5.
            return static_cast<double>(number.value().ticks) / Currency::kScale;
        case Number::kText: {
            auto converted = detail::ToDouble(number.value().text);
            // Text too large for a double is an overflow, not a mismatch.
            if (!converted) return Overflowed();
            return *converted;
        }
        case Number::kDouble:
            return number.value().value;
    }
    return Mismatch();
}

Result<Date> ToDate(const Variant& value) {
    // Strings go through the date text forms instead of the number rules. Other values go through
    // Double and must fall in the representable date range.
    if (value.type() == VarType::Date) return value.date();
    if (value.type() == VarType::String) {
        if (auto date = ParseDateText(value.string())) return *date;
        return Mismatch();
    }
    auto serial = ToDouble(value);
    if (!serial) return serial.error();
    if (!IsDateInRange(serial.value())) return Overflowed();
    return Date{serial.value()};
}

Result<std::string> ToString(const Variant& value) {
    switch (value.type()) {
        case VarType::Empty:
            return std::string();
        case VarType::String:
            return std::string(value.string());
        case VarType::Boolean:
            return std::string(value.boolean() ? "True" : "False");
        case VarType::Byte:
            return std::to_string(value.byte());
        case VarType::Integer:
            return std::to_string(value.integer());
        case VarType::Long:
            return std::to_string(value.lng());
        case VarType::Currency:
            return FormatCurrency(value.currency());
        case VarType::Double:
            return DoubleText(value.dbl());
        case VarType::Date: {
            std::string text = FormatDisplayDate(value.date());
            // An empty display text is reported as overflow.
            if (text.empty()) return Overflowed();
            return text;
        }
        case VarType::Missing:
            return NotOptional();
        default:
            return Mismatch();
    }
}

Result<Bytes> ToBytes(const Variant& value) {
    // Only a byte array converts to bytes; strings and numbers are a mismatch.
    if (value.type() == VarType::Bytes) {
        auto bytes = value.bytes();
        return Bytes(bytes.begin(), bytes.end());
    }
    if (value.type() == VarType::Missing) return NotOptional();
    return Mismatch();
}

Result<ObjectRef> ToObject(const Variant& value) {
    if (value.type() == VarType::Object) return value.object();
    if (value.type() == VarType::Missing) return NotOptional();
    // Any value that is not an object is reported as object required rather than type mismatch.
    return StandardError(kObjectRequired);
}

namespace {
template <typename T>
Result<Variant> Wrap(Result<T> converted) {
    if (!converted) return converted.error();
    return Variant(std::move(converted).value());
}
}  // namespace

Result<Variant> ChangeType(const Variant& value, VarType type) {
    // A target declared As Variant accepts the value as it is, and a value already of the target
    // type is returned as a copy.
    if (type == VarType::Variant || type == value.type()) return value;
    switch (type) {
        case VarType::Empty:
            return Variant();
        case VarType::Boolean:
            return Wrap(ToBoolean(value));
        case VarType::Byte:
            return Wrap(ToByte(value));
        case VarType::Integer:
            return Wrap(ToInteger(value));
        case VarType::Long:
            return Wrap(ToLong(value));
        case VarType::Currency:
            return Wrap(ToCurrency(value));
        case VarType::Date:
            return Wrap(ToDate(value));
        case VarType::Double:
            return Wrap(ToDouble(value));
        case VarType::String:
            return Wrap(ToString(value));
        case VarType::Bytes:
            return Wrap(ToBytes(value));
        case VarType::Object:
            return Wrap(ToObject(value));
        default:
            // Missing and every other target have no conversion.
            return Mismatch();
    }
}

}  // namespace horavel::com
