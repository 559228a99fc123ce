#pragma once
// The in-memory values of record fields: fixed-point currency, date-times counted in whole
// seconds from 1899-12-30 00:00:00 (date serial 0), and the field value that holds any of them.

#include <compare>
#include <cstdint>
#include <string>
#include <variant>

namespace horavel::codec {

// A fixed-point value with four decimal places: 1.5 is {15000}.
struct Currency {
    int64_t ticks = 0;
    static constexpr int64_t kScale = 10000;
    friend auto operator<=>(const Currency&, const Currency&) = default;
};

// A date and time to the second. Seconds since 1899-12-30 00:00:00, so date serial d is
// d * 86400 seconds; negative values are days before 1899-12-30.
struct DateTime {
    int64_t seconds = 0;
    static constexpr int64_t kSecondsPerDay = 86400;

    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0);
    // Year, month, day, hour, minute, second of this instant (proleptic Gregorian).
    struct Civil {
        int year, month, day, hour, minute, second;
    };
    Civil ToCivil() const;

    // Date serials as automation dates carry them: the integral part counts days from
    // 1899-12-30 and the fraction, taken without sign, is the time of day.
    static constexpr double kMinSerial = -657434.0;      // 100-01-01
    static constexpr double kMaxSerial = 2958465.99999;  // 9999-12-31 23:59:59
    static DateTime FromSerial(double serial);
    double ToSerial() const;

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// One field of a record, typed by the schema's field code: Integer (2) int16_t, Long (3)
// int32_t, String (5) std::string (UTF-8), Boolean (6) bool, Date (7) DateTime, Double (8)
// double, Currency (9) Currency. monostate stands for a field with no value of its own.
using FieldValue =
    std::variant<std::monostate, int16_t, int32_t, std::string, bool, DateTime, double, Currency>;

}  // namespace horavel::codec
