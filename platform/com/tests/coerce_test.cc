/*
 * Drives ChangeType through tables of cases, each checked by Check: a success must equal the
 * expected value exactly, type included, and a failure must carry the expected number with its
 * standard description. The tables cover whole numbers rounded half to even, currency kept to four
 * decimals, the text forms written for strings, and conversions to Boolean, Date, Double, byte
 * arrays and objects. Out-of-range results give kOverflow and unreadable input gives
 * kTypeMismatch.
 */
#include "horavel/com/coerce.h"

#include <gtest/gtest.h>

#include <cmath>

namespace horavel::com {
namespace {

// One conversion: the value, the type asked for, and the result or error number.
struct Case {
    // Because Variant equality needs matching tags, expected must be built with the exact target
    // type, e.g. uint8_t{255} for Byte.
    Variant from;
    VarType to;
    Variant expected;  // Empty when an error is expected
    int32_t error = 0;
};

// what reads like "Double -> Long" and labels each failure, since all cases share one loop.
void Check(const Case& c) {
    auto converted = ChangeType(c.from, c.to);
    std::string what = std::string(TypeName(c.from.type())) + " -> " + TypeName(c.to);
    if (c.error) {
        ASSERT_FALSE(converted) << what;
        EXPECT_EQ(converted.error().number, c.error) << what;
        EXPECT_EQ(converted.error().description, StandardDescription(c.error));
    } else {
        // gtest streams the message only when the assertion fails, so error() is read only on a
        // failed conversion.
        ASSERT_TRUE(converted) << what << ": " << converted.error().description;
        EXPECT_EQ(converted.value(), c.expected) << what;
    }
}

TEST(Coerce, ToWholeNumbersRoundsHalfToEvenAndChecksRange) {
    // Half-way values go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and Currency 25000 (2.5)
    // gives 2. "0.50000000000000000001" gives 1, so text is rounded from its digits rather than
    // through a double, which would hold 0.5. 2147483647.5 rounds up to 2147483648, past Long, so
    // it overflows.
    const Case cases[] = {
        {Variant(), VarType::Long, Variant(0)},
        {Variant(true), VarType::Long, Variant(-1)},
        {Variant(true), VarType::Byte, Variant(uint8_t{255})},
        {Variant(2.5), VarType::Long, Variant(2)},
        {Variant(3.5), VarType::Long, Variant(4)},
        {Variant(-2.5), VarType::Integer, Variant(int16_t{-2})},
        {Variant(Currency{25000}), VarType::Long, Variant(2)},
        {Variant(Currency{-35000}), VarType::Long, Variant(-4)},
        {Variant("  42 "), VarType::Long, Variant(42)},
        {Variant("2.5"), VarType::Long, Variant(2)},
        {Variant("-1.5E+1"), VarType::Integer, Variant(int16_t{-15})},
        {Variant("0.50000000000000000001"), VarType::Long, Variant(1)},
        {Variant("True"), VarType::Long, Variant(-1)},
        {Variant(Date{36526}), VarType::Long, Variant(36526)},
        {Variant(int16_t{255}), VarType::Byte, Variant(uint8_t{255})},
        {Variant(256), VarType::Byte, {}, kOverflow},
        {Variant(-1), VarType::Byte, {}, kOverflow},
        {Variant(32768), VarType::Integer, {}, kOverflow},
        {Variant(2147483647.5), VarType::Long, {}, kOverflow},
        {Variant("99999999999999999999999"), VarType::Long, {}, kOverflow},
        {Variant(std::nan("")), VarType::Long, {}, kOverflow},
        {Variant("abc"), VarType::Long, {}, kTypeMismatch},
        {Variant(""), VarType::Long, {}, kTypeMismatch},
        {Variant("1 2"), VarType::Long, {}, kTypeMismatch},
        {Variant(Bytes{1}), VarType::Long, {}, kTypeMismatch},
        {Variant(ObjectRef()), VarType::Long, {}, kTypeMismatch},
        {Variant::Missing(), VarType::Long, {}, kArgumentNotOptional},
    };
    for (const Case& c : cases) Check(c);
}

TEST(Coerce, ToCurrencyKeepsFourDecimalsExactly) {
    // Currency counts ten-thousandths: "1.5" is 15000 ticks; "0.00005" is half a tick and rounds
    // to even 0, while "0.00015" is 1.5 ticks and rounds to 2. INT64_MAX is the largest value; one
    // tick more overflows. Double 0.1 still gives exactly 1000.
    const Case cases[] = {
        {Variant("1.5"), VarType::Currency, Variant(Currency{15000})},
        {Variant("0.00005"), VarType::Currency, Variant(Currency{0})},
        {Variant("0.00015"), VarType::Currency, Variant(Currency{2})},
        {Variant("922337203685477.5807"), VarType::Currency, Variant(Currency{INT64_MAX})},
        {Variant(0.1), VarType::Currency, Variant(Currency{1000})},
        {Variant(7), VarType::Currency, Variant(Currency{70000})},
        {Variant("922337203685477.5808"), VarType::Currency, {}, kOverflow},
        {Variant(1e20), VarType::Currency, {}, kOverflow},
        {Variant("1.5 USD"), VarType::Currency, {}, kTypeMismatch},
    };
    for (const Case& c : cases) Check(c);
}

TEST(Coerce, ToStringWritesTheUsualForms) {
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet it is written "0.3"; 123456789012345 is
    // written in full while 1e15 switches to exponent form. Date 36526.75 has the fraction .75 of
    // a day, which is 6 PM.
    const Case cases[] = {
        {Variant(), VarType::String, Variant("")},
        {Variant(true), VarType::String, Variant("True")},
        {Variant(uint8_t{138}), VarType::String, Variant("138")},
        {Variant(-7), VarType::String, Variant("-7")},
        {Variant(Currency{15000}), VarType::String, Variant("1.5")},
        {Variant(0.1 + 0.2), VarType::String, Variant("0.3")},
        {Variant(1e15), VarType::String, Variant("1E+15")},
        {Variant(0.00001), VarType::String, Variant("1E-05")},
        {Variant(123456789012345.0), VarType::String, Variant("123456789012345")},
        {Variant(Date{36526.75}), VarType::String, Variant("1/1/2000 6:00:00 PM")},
        {Variant(Bytes{65}), VarType::String, {}, kTypeMismatch},
        {Variant(ObjectRef()), VarType::String, {}, kTypeMismatch},
    };
    for (const Case& c : cases) Check(c);
}

TEST(Coerce, ToBooleanDateDoubleBytesAndObjects) {
    // Numeric text such as "0.0" converts to Boolean, but "yes" does not. "1e-400" underflows to
    // 0.0 without error, while "1e400" overflows. Asking for Variant returns the value unchanged.
    const Case cases[] = {
        {Variant("false"), VarType::Boolean, Variant(false)},
        {Variant(" TRUE "), VarType::Boolean, Variant(true)},
        {Variant("0.0"), VarType::Boolean, Variant(false)},
        {Variant(2), VarType::Boolean, Variant(true)},
        {Variant("yes"), VarType::Boolean, {}, kTypeMismatch},
        {Variant("1/1/2000"), VarType::Date, Variant(Date{36526})},
        {Variant(36526.5), VarType::Date, Variant(Date{36526.5})},
        {Variant(1e9), VarType::Date, {}, kOverflow},
        {Variant("soon"), VarType::Date, {}, kTypeMismatch},
        {Variant(Currency{15000}), VarType::Double, Variant(1.5)},
        {Variant("1e400"), VarType::Double, {}, kOverflow},
        {Variant("1e-400"), VarType::Double, Variant(0.0)},
        {Variant(Bytes{1}), VarType::Bytes, Variant(Bytes{1})},
        {Variant("ab"), VarType::Bytes, {}, kTypeMismatch},
        {Variant(), VarType::Object, {}, kObjectRequired},
        {Variant(5), VarType::Variant, Variant(5)},
    };
    for (const Case& c : cases) Check(c);
}

}  // namespace
}  // namespace horavel::com
