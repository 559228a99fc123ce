/*
 * Converts DateTime, a count of seconds whose zero is 1899-12-30 00:00, to and from a civil date
 * and time and a day serial whose fraction is the time of day. Civil conversion shifts the day
 * count onto days from 1970-01-01 and uses 400-year-era arithmetic on the proleptic Gregorian
 * calendar. Floor division keeps times before the zero on the correct earlier day.
 */
#include "horavel/codec/values.h"

#include <cmath>

namespace horavel::codec {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Counting years from March puts the leap day last, so month lengths before it never depend on
    // the year.
    y -= m <= 2;
    // Subtracting 399 first makes the division floor for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kSerialZeroFromUnixDays = -25569;

int64_t FloorDiv(int64_t a, int64_t b) {
    // Rounds toward minus infinity: FloorDiv(-1, 86400) is 0 - 1 = -1, where plain division would
    // give 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    int64_t days = DaysFromCivil(year, month, day) - kSerialZeroFromUnixDays;
    return DateTime{days * kSecondsPerDay + hour * 3600 + minute * 60 + second};
}

DateTime::Civil DateTime::ToCivil() const {
    // seconds -1 gives day -1 and timeOfDay 86399, which is 1899-12-29 23:59:59.
    const int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const int64_t timeOfDay = seconds - days * kSecondsPerDay;
    Civil c{};
    CivilFromDays(days + kSerialZeroFromUnixDays, c.year, c.month, c.day);
    c.hour = static_cast<int>(timeOfDay / 3600);
    c.minute = static_cast<int>(timeOfDay / 60 % 60);
    c.second = static_cast<int>(timeOfDay % 60);
    return c;
}

DateTime DateTime::FromSerial(double serial) {
    // Automation dates span the years 100 to 9999; anything else is clamped, never converted
    // out of range.
    if (!(serial >= kMinSerial)) serial = kMinSerial;
    if (serial > kMaxSerial) serial = kMaxSerial;
    const double days = std::trunc(serial);
    const double fraction = std::fabs(serial - days);
    // The fraction is rounded to whole seconds, so 0.5 gives 43200; a fraction that rounds to a
    // full day moves the result to the next day's midnight.
    const auto timeOfDay = static_cast<int64_t>(std::llround(fraction * kSecondsPerDay));
    // The fraction counts forward from the start of the day, whatever the serial's sign:
    // -1.25 is 1899-12-29 06:00.
    return DateTime{static_cast<int64_t>(days) * kSecondsPerDay + timeOfDay};
}

// Mirrors FromSerial: 1899-12-29 06:00 has days -1 and fraction 0.25, so the serial is -1 - 0.25 =
// -1.25.
double DateTime::ToSerial() const {
    const int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const double fraction = static_cast<double>(seconds - days * kSecondsPerDay) / kSecondsPerDay;
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

}  // namespace horavel::codec
