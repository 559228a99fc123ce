/*
 * These tests cover the text forms of Currency, a count of ten-thousandths, and of Date, a serial
 * day number whose fraction is the time of day. Each listed value must format to the given text
 * and parse back to the same number, and malformed or impossible text must be refused.
 */
#include "horavel/com/text_forms.h"

#include <gtest/gtest.h>

namespace horavel::com {
namespace {

// Ticks are ten-thousandths, and trailing zeros are dropped: 15000 gives "1.5", and 120000 gives
// "12" with no point at all. Both int64 limits round-trip, while "922337203685477.5808" without
// the sign is refused because it exceeds INT64_MAX.
TEST(CurrencyText, FormatsWithPointAndAtMostFourDecimals) {
    struct Case {
        int64_t ticks;
        const char* text;
    } cases[] = {
        {0, "0"},
        {15000, "1.5"},
        {-1, "-0.0001"},
        {120000, "12"},
        {123456789, "12345.6789"},
        {INT64_MIN, "-922337203685477.5808"},
        {INT64_MAX, "922337203685477.5807"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCurrency(Currency{c.ticks}), c.text);
        auto parsed = ParseCurrency(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->ticks, c.ticks) << c.text;
    }
}

TEST(CurrencyText, RejectsAnythingButPlainDecimals) {
    for (const char* text : {"", "-", "1.", ".5", "1.23456", "1,5", " 1", "1e3", "+1", "abc",
                             "922337203685477.5808", "1.5x"}) {
        EXPECT_FALSE(ParseCurrency(text)) << text;
    }
}

TEST(DateText, InterchangeFormRoundTrips) {
    struct Case {
        double serial;
        const char* iso;
    } cases[] = {
        {0, "1899-12-30T00:00:00"},       {36526, "2000-01-01T00:00:00"},
        {36526.5, "2000-01-01T12:00:00"}, {-1.25, "1899-12-29T06:00:00"},
        {2, "1900-01-01T00:00:00"},       {-657434, "0100-01-01T00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatIsoDate(Date{c.serial}), c.iso);
        auto parsed = ParseIsoDate(c.iso);
        ASSERT_TRUE(parsed) << c.iso;
        EXPECT_DOUBLE_EQ(parsed->serial, c.serial) << c.iso;
    }
    // A date without a time parses as midnight of that day.
    EXPECT_DOUBLE_EQ(ParseIsoDate("2000-01-01")->serial, 36526);
}

TEST(DateText, RejectsImpossibleOrMisshapenDates) {
    for (const char* text :
         {"2000-02-30T00:00:00", "2000-13-01", "2000-01-01T24:00:00", "2000-1-01",
          "2000-01-01 00:00:00", "2000-01-01T00:00", "0099-12-31", "", "2000-01-01T00:00:00Z"}) {
        EXPECT_FALSE(ParseIsoDate(text)) << text;
    }
    // kMaxDateSerial has no calendar date, and formatting a serial far out of range yields an
    // empty string rather than failing.
    EXPECT_FALSE(ToCivil(Date{kMaxDateSerial}));
    EXPECT_EQ(FormatIsoDate(Date{1e300}), "");
}

// The display form prints the month and day without leading zeros and uses a 12-hour clock. It
// drops the time when it is exactly midnight and drops the date when the day part is 0.
// ParseDateText accepts the display form, the ISO form and a 24-hour time.
TEST(DateText, DisplayFormLeavesOutMidnightAndDayZero) {
    EXPECT_EQ(FormatDisplayDate(Date{36526}), "1/1/2000");
    EXPECT_EQ(FormatDisplayDate(Date{36526.75}), "1/1/2000 6:00:00 PM");
    EXPECT_EQ(FormatDisplayDate(Date{0.5}), "12:00:00 PM");
    EXPECT_EQ(FormatDisplayDate(Date{0}), "12:00:00 AM");
    for (const char* text : {"1/1/2000 6:00:00 PM", "2000-01-01T18:00:00", "1/1/2000 18:00"}) {
        auto parsed = ParseDateText(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_DOUBLE_EQ(parsed->serial, 36526.75) << text;
    }
    EXPECT_DOUBLE_EQ(ParseDateText("12:00 AM")->serial, 0);
    EXPECT_FALSE(ParseDateText("13:00 PM"));
    EXPECT_FALSE(ParseDateText("2/30/2000"));
}

}  // namespace
}  // namespace horavel::com
