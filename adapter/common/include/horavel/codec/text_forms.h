#pragma once
// Text forms of field values as the adapters exchange them: "." decimal point, no grouping,
// short date M/d/yyyy and long time h:mm:ss AM/PM.

#include <string>
#include <string_view>

#include "horavel/codec/result.h"
#include "horavel/codec/values.h"

namespace horavel::codec {

std::string FormatInteger(int64_t value);
std::string FormatDouble(double value);      // up to 15 significant digits
std::string FormatCurrency(Currency value);  // up to 4 decimals, trailing zeros dropped
std::string FormatDate(DateTime value);      // "M/d/yyyy[ h:mm:ss AM]"; day 1899-12-30: time only
// The same texts appended to `out`.
void AppendCurrency(Currency value, std::string& out);
void AppendDate(DateTime value, std::string& out);

// Parsers fail with type mismatch (13) on text that is no number or date, and with overflow
// (6) on a value the type cannot hold. Fractions round to the nearest, ties to even.
Result<int16_t> ParseInteger(std::string_view text);
Result<int32_t> ParseLong(std::string_view text);
Result<double> ParseDouble(std::string_view text);
Result<Currency> ParseCurrency(std::string_view text);
Result<DateTime> ParseDate(std::string_view text);

// True when the text reads as a number (sign, digits, fraction, exponent, spaces around).
bool IsNumeric(std::string_view text);

}  // namespace horavel::codec
