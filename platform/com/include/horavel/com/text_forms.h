#pragma once
// Text forms of Currency and Date values.
//
// Currency: "." decimal point, at most four decimals, trailing zeros dropped ("1.5", "-0.0001",
// "12").
// Dates: the interchange form "yyyy-mm-ddThh:mm:ss"; the display form a String conversion gives,
// "M/d/yyyy h:mm:ss AM" (date alone at midnight, time alone on day 0).

#include <optional>
#include <string>
#include <string_view>

#include "horavel/com/variant.h"

namespace horavel::com {

std::string FormatCurrency(Currency value);
// Exactly an optional "-", digits, and optionally "." with one to four digits.
std::optional<Currency> ParseCurrency(std::string_view text);

struct CivilTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

// Dates from 100-01-01 to 9999-12-31 are representable; to the second.
inline constexpr double kMinDateSerial = -657434.0;
inline constexpr double kMaxDateSerial = 2958466.0;  // exclusive
bool IsDateInRange(double serial);
std::optional<CivilTime> ToCivil(Date date);
std::optional<Date> FromCivil(const CivilTime& civil);

std::string FormatIsoDate(Date date);
// "yyyy-mm-ddThh:mm:ss" or "yyyy-mm-dd".
std::optional<Date> ParseIsoDate(std::string_view text);

std::string FormatDisplayDate(Date date);
// The display form, its date or time alone, or the interchange form.
std::optional<Date> ParseDateText(std::string_view text);

}  // namespace horavel::com
