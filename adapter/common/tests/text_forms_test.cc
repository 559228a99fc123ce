/*
 * Tests the text forms of field values and the DateTime conversions beneath them. DateTime counts
 * seconds from midnight on 1899-12-30, serial zero, and converts to and from civil dates and
 * fractional serial days. Currency holds ticks of one ten-thousandth, so 15000 ticks is 1.5. Most
 * cases format a value and parse the text back, so both directions must agree. Failure cases
 * compare error numbers through ErrorNumber.
 */
#include "horavel/codec/text_forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "horavel/codec/errors.h"
#include "test_support.h"

namespace horavel::codec {
namespace {

using testing::ErrorNumber;

// 1904-01-01 is 1462 days after serial zero. ToCivil must invert FromCivil, checked on a leap day.
TEST(DateTimeValues, CivilDatesCountFromSerialZero) {
    EXPECT_EQ(DateTime::FromCivil(1899, 12, 30).seconds, 0);
    EXPECT_EQ(DateTime::FromCivil(1904, 1, 1).seconds, 1462 * 86400);
    EXPECT_EQ(DateTime::FromCivil(1972, 1, 1).seconds, 26299LL * 86400);
    EXPECT_EQ(DateTime::FromCivil(2000, 1, 1).seconds, 36526LL * 86400);
    const auto c = DateTime::FromCivil(2024, 2, 29, 23, 59, 58).ToCivil();
    EXPECT_EQ((std::array{c.year, c.month, c.day, c.hour, c.minute, c.second}),
              (std::array{2024, 2, 29, 23, 59, 58}));
}

// The whole part of a serial picks the day and the fraction always adds time forward. So -1.25 is
// day -1 (12/29) plus 0.25 day, 6:00, not 1.25 days back. NaN clamps to kMinSerial and 1e300 to
// kMaxSerial.
TEST(DateTimeValues, SerialFractionCountsForwardEvenBeforeSerialZero) {
    const struct {
        double serial;
        DateTime expected;
    } cases[] = {
        {0.0, DateTime::FromCivil(1899, 12, 30)},
        {36526.5, DateTime::FromCivil(2000, 1, 1, 12)},
        {-1.25, DateTime::FromCivil(1899, 12, 29, 6)},
        {-2.0, DateTime::FromCivil(1899, 12, 28)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTime::FromSerial(c.serial), c.expected) << c.serial;
        EXPECT_DOUBLE_EQ(c.expected.ToSerial(), c.serial) << c.serial;
    }
    EXPECT_EQ(DateTime::FromSerial(std::numeric_limits<double>::quiet_NaN()),
              DateTime::FromSerial(DateTime::kMinSerial));
    EXPECT_EQ(DateTime::FromSerial(1e300), DateTime::FromSerial(DateTime::kMaxSerial));
}

// Up to four decimals with trailing zeros dropped: -5 ticks is "-0.0005". Both int64 extremes
// format and parse back exactly.
TEST(TextForms, CurrencyKeepsUpToFourDecimalsWithoutTrailingZeros) {
    const struct {
        int64_t ticks;
        const char* text;
    } cases[] = {
        {15000, "1.5"},
        {0, "0"},
        {10000, "1"},
        {-5, "-0.0005"},
        {12345678, "1234.5678"},
        {-1230000, "-123"},
        {std::numeric_limits<int64_t>::min(), "-922337203685477.5808"},
        {std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCurrency(Currency{c.ticks}), c.text);
        auto parsed = ParseCurrency(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.value().ticks, c.ticks) << c.text;
    }
}

// Rounds to the nearest tick, ties to even: 0.00015 is 1.5 ticks and gives 2, 0.00025 is 2.5 and
// gives 2, and -0.00005 gives 0. Surrounding blanks, exponents, a sign and a leading or trailing
// point are accepted; a thousands separator is not. 922337203685477.58065 is INT64_MAX - 0.5 ticks
// and rounds to the even INT64_MAX - 1, while .5808 positive overflows.
TEST(TextForms, CurrencyParsingRoundsHalfToEvenAndReportsErrors) {
    const struct {
        const char* text;
        int64_t ticks;
        int32_t error;
    } cases[] = {
        {"0.00015", 2, 0},
        {"0.00025", 2, 0},
        {"0.000251", 3, 0},
        {"-0.00005", 0, 0},
        {" 7 ", 70000, 0},
        {"1e2", 1000000, 0},
        {"+.5", 5000, 0},
        {"12.", 120000, 0},
        {"", 0, kTypeMismatch},
        {"abc", 0, kTypeMismatch},
        {"1.2.3", 0, kTypeMismatch},
        {"1,000", 0, kTypeMismatch},
        {"922337203685477.5808", 0, kOverflow},
        {"-922337203685477.5808", INT64_MIN, 0},
        {"922337203685477.58065", INT64_MAX - 1, 0},
        // More than 19 integer digits with a fraction behind them.
        {"99999999999999999.99999", 0, kOverflow},
        {"1844674407370955.16170", 0, kOverflow},
        {"00000000000000000000000000001.5", 15000, 0},
        {"1e99999999999", 0, kOverflow},
        {"1e-99999999999", 0, 0},
    };
    for (const auto& c : cases) {
        auto parsed = ParseCurrency(c.text);
        EXPECT_EQ(ErrorNumber(parsed), c.error) << c.text;
        if (parsed.ok()) {
            EXPECT_EQ(parsed.value().ticks, c.ticks) << c.text;
        }
    }
}

// ParseLong keeps the 32-bit range and ParseInteger the 16-bit range, both rounding half to even:
// 2.5 gives 2, -2.5 gives -2, and 2.5000001 gives 3. A value that fits only the wider range fails
// only ParseInteger.
TEST(TextForms, WholeNumbersRoundHalfToEvenWithinTheirRange) {
    const struct {
        const char* text;
        int64_t value;
        int32_t longError;
        int32_t integerError;
    } cases[] = {
        {"7", 7, 0, 0},
        {"-7", -7, 0, 0},
        {"1.5", 2, 0, 0},
        {"2.5", 2, 0, 0},
        {"-2.5", -2, 0, 0},
        {"2.5000001", 3, 0, 0},
        {"1e3", 1000, 0, 0},
        {"32767", 32767, 0, 0},
        {"-32768", -32768, 0, 0},
        {"32768", 32768, 0, kOverflow},
        {"2147483647", 2147483647, 0, kOverflow},
        {"2147483648", 0, kOverflow, kOverflow},
        // More than 19 integer digits with a fraction behind them.
        {"18446744073709551617.0", 0, kOverflow, kOverflow},
        {"99999999999999999999.5", 0, kOverflow, kOverflow},
        {"", 0, kTypeMismatch, kTypeMismatch},
        {"12abc", 0, kTypeMismatch, kTypeMismatch},
    };
    for (const auto& c : cases) {
        auto asLong = ParseLong(c.text);
        auto asInteger = ParseInteger(c.text);
        EXPECT_EQ(ErrorNumber(asLong), c.longError) << c.text;
        EXPECT_EQ(ErrorNumber(asInteger), c.integerError) << c.text;
        if (asLong.ok()) {
            EXPECT_EQ(asLong.value(), c.value) << c.text;
        }
        if (asInteger.ok()) {
            EXPECT_EQ(asInteger.value(), c.value) << c.text;
        }
    }
    EXPECT_EQ(FormatInteger(-42), "-42");
}

// 15 significant digits, with E notation carrying a sign and at least two exponent digits. Each
// text must parse back to a value that formats the same. "inf" is a type mismatch, 1e400
// overflows, and 1e-400 becomes 0.
TEST(TextForms, DoublesUseFifteenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e20, "1E+20"},
        {1.0 / 3, "0.333333333333333"},
        {1.23e-5, "1.23E-05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDouble(c.value), c.text);
        auto parsed = ParseDouble(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text;
        EXPECT_EQ(FormatDouble(parsed.value()), c.text);
    }
    EXPECT_EQ(ErrorNumber(ParseDouble("abc")), kTypeMismatch);
    EXPECT_EQ(ErrorNumber(ParseDouble("inf")), kTypeMismatch);
    EXPECT_EQ(ErrorNumber(ParseDouble("1e400")), kOverflow);
    EXPECT_EQ(ParseDouble("1e-400").value(), 0.0);
}

// A date is written M/D/YYYY, followed by h:mm:ss AM/PM when it has a time. A value on serial
// zero's day is written as its time alone, even midnight as "12:00:00 AM", and the day before
// keeps its date.
TEST(TextForms, DatesUseShortDateAndLongTime) {
    const struct {
        DateTime value;
        const char* text;
    } cases[] = {
        {DateTime::FromCivil(2000, 1, 1), "1/1/2000"},
        {DateTime::FromCivil(2000, 1, 1, 13, 5, 9), "1/1/2000 1:05:09 PM"},
        {DateTime::FromCivil(1999, 12, 31, 0, 0, 1), "12/31/1999 12:00:01 AM"},
        {DateTime::FromCivil(2012, 7, 4, 12), "7/4/2012 12:00:00 PM"},
        {DateTime::FromCivil(1899, 12, 30, 10), "10:00:00 AM"},
        {DateTime::FromCivil(1899, 12, 30), "12:00:00 AM"},
        {DateTime::FromCivil(1899, 12, 29, 6), "12/29/1899 6:00:00 AM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDate(c.value), c.text);
        auto parsed = ParseDate(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.value(), c.value) << c.text;
    }
}

// Accepted forms include ISO dates with "T" or a blank, and two-digit years (00 gives 2000, 45
// gives 1945). Lower-case "pm" is accepted, and a time alone falls on serial zero's day. A 30th of
// February, month 13, hour 25, 13 with PM and trailing words are rejected.
TEST(TextForms, DateParsingAcceptsCommonFormsAndRejectsImpossibleDates) {
    const struct {
        const char* text;
        DateTime value;
        int32_t error;
    } cases[] = {
        {"2000-01-01T08:30:00", DateTime::FromCivil(2000, 1, 1, 8, 30), 0},
        {"2000-01-01 08:30", DateTime::FromCivil(2000, 1, 1, 8, 30), 0},
        {" 01/02/2003 ", DateTime::FromCivil(2003, 1, 2), 0},
        {"1/1/00", DateTime::FromCivil(2000, 1, 1), 0},
        {"1/1/45", DateTime::FromCivil(1945, 1, 1), 0},
        {"2/29/2024 11:59 pm", DateTime::FromCivil(2024, 2, 29, 23, 59), 0},
        {"17:45:00", DateTime::FromCivil(1899, 12, 30, 17, 45), 0},
        {"2/30/2000", {}, kTypeMismatch},
        {"13/1/2000", {}, kTypeMismatch},
        {"1/1/2000 25:00", {}, kTypeMismatch},
        {"13:00 PM", {}, kTypeMismatch},
        {"", {}, kTypeMismatch},
        {"tomorrow", {}, kTypeMismatch},
        {"1/1/2000 junk", {}, kTypeMismatch},
    };
    for (const auto& c : cases) {
        auto parsed = ParseDate(c.text);
        EXPECT_EQ(ErrorNumber(parsed), c.error) << c.text;
        if (parsed.ok()) {
            EXPECT_EQ(parsed.value(), c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace horavel::codec
