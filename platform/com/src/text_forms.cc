/*
 * Converts currency and date values to and from text. Currency text must have a plain decimal
 * shape, then is read exactly through the decimal-text parser and rounded to four places. Dates
 * are serial day counts with the time of day as the fraction, day 0 being 1899-12-30. They pass
 * through a CivilTime of calendar fields using day-count algorithms in both directions, and
 * parsing accepts ISO, month/day/year and time-only text.
 */
#include "horavel/com/text_forms.h"

#include <cmath>
#include <cstdio>

#include "decimal_text.h"

namespace horavel::com {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the result is 0, and for 2000-03-01 it is 11017.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: takes days from 1970-01-01 and writes the proleptic Gregorian year,
// month and day.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

// Serial 0 is 1899-12-30, which lies 25569 days before 1970-01-01, so this holds -25569.
const int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 1900 is not a leap year, 2000 is.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Years run from 100 to 9999, and seconds stop at 59, so no leap second.
bool IsValid(const CivilTime& c) {
    return c.year >= 100 && c.year <= 9999 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
           c.day <= DaysInMonth(c.year, c.month) && c.hour >= 0 && c.hour <= 23 && c.minute >= 0 &&
           c.minute <= 59 && c.second >= 0 && c.second <= 59;
}

// Reads exactly `width` digits (or 1..max_width when width is 0).
bool ReadNumber(std::string_view& text, int min_width, int max_width, int& value) {
    // Reads up to max_width digits and fails if fewer than min_width were found; text advances
    // only on success, and widths of at most four keep value far from overflow.
    int count = 0;
    value = 0;
    while (count < max_width && count < static_cast<int>(text.size()) && IsDigit(text[count])) {
        value = value * 10 + (text[count] - '0');
        ++count;
    }
    if (count < min_width) return false;
    text.remove_prefix(count);
    return true;
}

bool Expect(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

// "h:mm[:ss][ AM|PM]" into hour, minute, second.
bool ParseTimeText(std::string_view text, CivilTime& c) {
    if (!ReadNumber(text, 1, 2, c.hour) || !Expect(text, ':') ||
        !ReadNumber(text, 2, 2, c.minute)) {
        return false;
    }
    c.second = 0;
    // The comma operator consumes the colon before reading exactly two second digits; a colon
    // without them fails.
    if (!text.empty() && text.front() == ':' &&
        (text.remove_prefix(1), !ReadNumber(text, 2, 2, c.second))) {
        return false;
    }
    SkipBlanks(text);
    // Without a suffix the hour is on a 24-hour clock; minutes and seconds are range-checked later
    // by IsValid.
    if (text.empty()) return c.hour <= 23;
    // After optional blanks the suffix must be exactly AM or PM, in either case.
    if (text.size() != 2 || (text[1] != 'M' && text[1] != 'm')) return false;
    const char half = text[0];
    // Twelve-hour form: 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13.
    if (c.hour < 1 || c.hour > 12) return false;
    if (half == 'A' || half == 'a') {
        if (c.hour == 12) c.hour = 0;
    } else if (half == 'P' || half == 'p') {
        if (c.hour != 12) c.hour += 12;
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string FormatCurrency(Currency value) {
    const bool negative = value.ticks < 0;
    // Negated in unsigned arithmetic so the most negative tick count still yields its magnitude.
    uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(value.ticks) : static_cast<uint64_t>(value.ticks);
    std::string text = std::to_string(magnitude / Currency::kScale);
    uint64_t fraction = magnitude % Currency::kScale;
    if (fraction != 0) {
        char digits[8];
        // The fraction is padded to four digits and trailing zeros are dropped: 500 prints as 0500
        // and becomes 05, as in 3.05.
        std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(fraction));
        std::string decimals(digits);
        decimals.erase(decimals.find_last_not_of('0') + 1);
        text += "." + decimals;
    }
    return negative ? "-" + text : text;
}

std::optional<Currency> ParseCurrency(std::string_view text) {
    // Accepts only an optional minus, at least one digit, and optionally a point with one to four
    // digits; blanks, a plus sign, exponents and a bare point are refused before the general
    // parser sees them.
    size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    size_t whole = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++whole;
    if (whole == 0) return std::nullopt;
    if (i < text.size()) {
        if (text[i] != '.') return std::nullopt;
        size_t decimals = 0;
        for (++i; i < text.size() && IsDigit(text[i]); ++i) ++decimals;
        if (decimals < 1 || decimals > 4 || i != text.size()) return std::nullopt;
    }
    auto number = detail::ParseDecimalText(text);
    if (!number) return std::nullopt;
    // With at most four decimals, scaling by ten to the fourth is exact, so this fails only when
    // the value exceeds int64_t.
    auto ticks = detail::RoundToScaled(*number, 4);
    if (!ticks) return std::nullopt;
    return Currency{*ticks};
}

// NaN and infinities are out of range, and the upper bound is exclusive.
bool IsDateInRange(double serial) {
    return std::isfinite(serial) && serial >= kMinDateSerial && serial < kMaxDateSerial;
}

std::optional<CivilTime> ToCivil(Date date) {
    if (!IsDateInRange(date.serial)) return std::nullopt;
    const double whole = std::trunc(date.serial);
    int64_t days = static_cast<int64_t>(whole);
    // For a negative serial the fraction still counts forward from midnight: -1.25 gives day -1,
    // 1899-12-29, at 06:00:00.
    int64_t seconds = std::llround(std::fabs(date.serial - whole) * kSecondsPerDay);
    if (seconds >= kSecondsPerDay) {  // rounded up to the next midnight
        seconds = 0;
        days += 1;
    }
    CivilTime c;
    CivilFromDays(days + kEpochDays, c.year, c.month, c.day);
    c.hour = static_cast<int>(seconds / 3600);
    c.minute = static_cast<int>(seconds / 60 % 60);
    c.second = static_cast<int>(seconds % 60);
    // Rounding up to the next midnight can push the last day past 9999.
    if (c.year > 9999) return std::nullopt;
    return c;
}

std::optional<Date> FromCivil(const CivilTime& c) {
    if (!IsValid(c)) return std::nullopt;
    const int64_t days =
        DaysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) -
        kEpochDays;
    const double time = (c.hour * 3600 + c.minute * 60 + c.second) / double(kSecondsPerDay);
    // Mirrors ToCivil: before day 0 the time is subtracted, so 1899-12-29 06:00 gives -1.25.
    return Date{days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time};
}

std::string FormatIsoDate(Date date) {
    auto c = ToCivil(date);
    // Out-of-range dates format as an empty string.
    if (!c) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", c->year, c->month, c->day,
                  c->hour, c->minute, c->second);
    return text;
}

std::optional<Date> ParseIsoDate(std::string_view text) {
    CivilTime c;
    // Exactly YYYY-MM-DD, optionally followed by THH:MM:SS, with no fraction of a second and no
    // time zone.
    if (!ReadNumber(text, 4, 4, c.year) || !Expect(text, '-') || !ReadNumber(text, 2, 2, c.month) ||
        !Expect(text, '-') || !ReadNumber(text, 2, 2, c.day)) {
        return std::nullopt;
    }
    c.hour = c.minute = c.second = 0;
    if (!text.empty()) {
        if (!Expect(text, 'T') || !ReadNumber(text, 2, 2, c.hour) || !Expect(text, ':') ||
            !ReadNumber(text, 2, 2, c.minute) || !Expect(text, ':') ||
            !ReadNumber(text, 2, 2, c.second) || !text.empty()) {
            return std::nullopt;
        }
    }
    return FromCivil(c);
}

std::string FormatDisplayDate(Date date) {
    auto c = ToCivil(date);
    if (!c) return {};
    char day_text[16];
    std::snprintf(day_text, sizeof day_text, "%d/%d/%d", c->month, c->day, c->year);
    const int hour12 = c->hour % 12 == 0 ? 12 : c->hour % 12;
    char time_text[24];
    std::snprintf(time_text, sizeof time_text, "%d:%02d:%02d %s", hour12, c->minute, c->second,
                  c->hour < 12 ? "AM" : "PM");
    const bool midnight = c->hour == 0 && c->minute == 0 && c->second == 0;
    // Day 0 shows the time alone, and this test comes first, so day 0 at midnight prints as
    // 12:00:00 AM; any other midnight shows the date alone.
    if (c->year == 1899 && c->month == 12 && c->day == 30) return time_text;
    if (midnight) return day_text;
    return std::string(day_text) + " " + time_text;
}

std::optional<Date> ParseDateText(std::string_view text) {
    // Only spaces are trimmed, at both ends.
    SkipBlanks(text);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (auto iso = ParseIsoDate(text)) return iso;
    CivilTime c;
    std::string_view rest = text;
    // Once a month and a slash are read, the text is taken as month/day/year, and any later
    // mismatch fails instead of trying the time form.
    if (ReadNumber(rest, 1, 2, c.month) && Expect(rest, '/')) {
        if (!ReadNumber(rest, 1, 2, c.day) || !Expect(rest, '/') ||
            !ReadNumber(rest, 4, 4, c.year)) {
            return std::nullopt;
        }
        SkipBlanks(rest);
        // After the year, anything besides blanks must be a valid time.
        if (!rest.empty() && !ParseTimeText(rest, c)) return std::nullopt;
        return FromCivil(c);
    }
    // A time alone belongs to day 0.
    if (!ParseTimeText(text, c)) return std::nullopt;
    return FromCivil(c);
}

}  // namespace horavel::com
