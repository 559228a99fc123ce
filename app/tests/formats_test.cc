#include "app/rules/formats.h"

#include <gtest/gtest.h>

namespace horavel::app {
namespace {

using codec::Currency;
using codec::DateTime;

TEST(Formats, ListAndSortableDates) {
    const DateTime d = DateTime::FromCivil(2024, 3, 5, 14, 30);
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
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(Currency{c.ticks}, c.decimals), c.text) << c.ticks;
    }
}

}  // namespace
}  // namespace horavel::app
