/*
 * Checks how the rule formats turn values into text and back: dates for the list and for sorting,
 * currency at a fixed number of decimals, and the entry boxes' numbers with a chosen decimal
 * separator. Currency counts in ticks of one ten-thousandth, as the cases show: 15000 ticks print
 * as 1.50 and 10000 as 1.0000.
 */
#include "app/rules/formats.h"

#include <gtest/gtest.h>

namespace horavel::app {
namespace {

using codec::Currency;
using codec::DateTime;

TEST(Formats, ListAndSortableDates) {
    const DateTime d = DateTime::FromCivil(2024, 3, 5, 14, 30);
    // The list shows month/day/year, and the time of day is dropped from both forms.
    EXPECT_EQ(FormatListDate(d), "03/05/2024");
    EXPECT_EQ(FormatSortableDate(d), "20240305");
    EXPECT_EQ(FormatSortableDate(DateTime::FromCivil(1999, 12, 31)), "19991231");
}

TEST(Formats, FixedDecimalsRoundHalfAwayFromZero) {
    struct Case {
        int64_t ticks;
        int decimals;
        const char* text;
    } cases[] = {
        {15000, 2, "1.50"},
        {0, 2, "0.00"},
        {1250000, 3, "125.000"},
        {12345, 2, "1.23"},
        {12350, 2, "1.24"},
        {-12350, 2, "-1.24"},
        {-49, 2, "0.00"},
        {10000, 4, "1.0000"},
        {5, 3, "0.001"},
        {99999999, 2, "10000.00"},
        {INT64_MIN, 0, "-922337203685478"},
    };
    // Worked cases: 12350 ticks is 1.2350, and the half rounds away from zero to 1.24; -49 is
    // -0.0049 and prints 0.00 with no minus sign; 99999999 is 9999.9999 and carries to 10000.00.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(Currency{c.ticks}, c.decimals), c.text) << c.ticks;
    }
}

TEST(Formats, EntryNumbersDropTheZeroBeforeThePoint) {
    struct Case {
        int64_t ticks;
        int decimals;
        const char* text;
    } cases[] = {
        {5000, 2, ".50"},           {0, 3, ".000"},     {10000, 4, "1.0000"},
        {123455000, 2, "12345.50"}, {-5000, 2, "-.50"}, {1250000, 3, "125.000"},
    };
    // Only a zero whole part is dropped, so 5000 gives ".50" and 10000 still gives "1.0000".
    for (const auto& c : cases) {
        EXPECT_EQ(FormatEntryNumber(Currency{c.ticks}, c.decimals), c.text) << c.ticks;
    }
}

TEST(Formats, EntryNumbersReadFromTheBoxes) {
    struct Case {
        const char* text;
        std::optional<int64_t> ticks;
    } cases[] = {
        {"7.5", 75000},
        {".5", 5000},
        {" 12 ", 120000},
        {"-3", -30000},
        {"+3", 30000},
        {"1,234.5", 12345000},
        {"1,", 10000},
        {"12.34567", 123457},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1-", std::nullopt},
        {"1e3", std::nullopt},
        {",1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"abc", std::nullopt},
        {"1 2", std::nullopt},
        {"99999999999999999999", std::nullopt},  // beyond the currency range
    };
    // Extra decimals round to four, so "12.34567" gives 123457 ticks. Commas group digits only
    // after a leading digit, so "1," is read as 1 but ",1" is refused.
    for (const auto& c : cases) {
        const auto value = ParseEntryNumber(c.text);
        ASSERT_EQ(value.has_value(), c.ticks.has_value()) << c.text;
        if (value) {
            EXPECT_EQ(value->ticks, *c.ticks) << c.text;
        }
    }
}

TEST(Formats, EntryNumbersInACommaDecimalLocale) {
    // Shown with the locale's separator; read with it, and nothing else taken for a point or
    // for grouping, so that "1.5" is not read as 15.
    EXPECT_EQ(FormatEntryNumber(Currency{5000}, 2, ","), ",50");
    EXPECT_EQ(FormatEntryNumber(Currency{1250000}, 3, ","), "125,000");
    EXPECT_EQ(FormatEntryNumber(Currency{-5000}, 2, ","), "-,50");
    EXPECT_EQ(FormatEntryNumber(Currency{120000}, 0, ","), "12");
    struct Case {
        const char* text;
        std::optional<int64_t> ticks;
    } cases[] = {
        {"1,5", 15000},
        {",5", 5000},
        {"12,34567", 123457},
        {"-3,25", -32500},
        {"7", 70000},
        {"1.5", std::nullopt},
        {"1.234,5", std::nullopt},
        {",", std::nullopt},
        {"1,2,3", std::nullopt},
    };
    for (const auto& c : cases) {
        // With a comma as the decimal separator, a point is neither a decimal point nor a grouping
        // mark, so "1.5" and "1.234,5" are refused.
        const auto value = ParseEntryNumber(c.text, ",");
        ASSERT_EQ(value.has_value(), c.ticks.has_value()) << c.text;
        if (value) {
            EXPECT_EQ(value->ticks, *c.ticks) << c.text;
        }
    }
    // The separator need not be one byte.
    EXPECT_EQ(ParseEntryNumber("1\u066B5", "\u066B")->ticks, 15000);
    // The separator used here takes two bytes in UTF-8.
    EXPECT_EQ(FormatEntryNumber(Currency{15000}, 1, "\u066B"), "1\u066B5");
}

}  // namespace
}  // namespace horavel::app
