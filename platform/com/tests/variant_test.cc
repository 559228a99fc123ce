/*
 * These tests cover Variant, the C++ owner of the ABI variant struct. Each constructor must pick
 * its type code, strings must keep their length, copies must be deep, a move must leave the source
 * Empty, and equality must never convert between types.
 */
#include "horavel/com/variant.h"

#include <gtest/gtest.h>

#include <cstring>

namespace horavel::com {
namespace {

TEST(Variant, HoldsEachAutomationTypeWithItsCode) {
    EXPECT_EQ(Variant().abi()->vt, HV_VT_EMPTY);
    // True is stored as -1 with all bits set, not 1.
    EXPECT_EQ(Variant(true).abi()->u.boolean, -1);
    EXPECT_EQ(Variant(false).abi()->u.boolean, 0);
    EXPECT_EQ(Variant(uint8_t{138}).type(), VarType::Byte);
    EXPECT_EQ(Variant(int16_t{2}).type(), VarType::Integer);
    EXPECT_EQ(Variant(5).type(), VarType::Long);
    EXPECT_EQ(Variant(Currency{15000}).abi()->u.currency, 15000);
    EXPECT_EQ(Variant(Date{1.5}).type(), VarType::Date);
    EXPECT_EQ(Variant(1.5).type(), VarType::Double);
    EXPECT_EQ(Variant("abc").type(), VarType::String);
    EXPECT_EQ(Variant(Bytes{1, 2}).abi()->vt, HV_VT_BYTES);
    EXPECT_EQ(Variant(ObjectRef()).type(), VarType::Object);
    EXPECT_TRUE(Variant::Missing().IsMissing());
}

TEST(Variant, StringsKeepEmbeddedNulsAndEndInOne) {
    const std::string text("a\0b", 3);
    Variant value(text);
    EXPECT_EQ(value.string(), text);
    // Index 3 lies past the three characters, so a NUL is kept beyond the string's own length even
    // though it holds an embedded NUL.
    EXPECT_EQ(value.abi()->u.text.data[3], '\0');
}

TEST(Variant, CopiesAreDeepAndMovesLeaveEmpty) {
    Variant original("record");
    Variant copy = original;
    EXPECT_NE(copy.abi()->u.text.data, original.abi()->u.text.data);
    EXPECT_EQ(copy, original);
    Variant moved = std::move(copy);
    EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): a move leaves Empty
    EXPECT_EQ(moved.string(), "record");
    moved = original;
    moved = Bytes{9};
    EXPECT_EQ(moved.bytes()[0], 9);
}

TEST(Variant, EqualityNeedsTheSameType) {
    // The same number as Long and as Integer compares unequal, because the type code is part of
    // equality.
    EXPECT_NE(Variant(1), Variant(int16_t{1}));
    EXPECT_NE(Variant("1"), Variant(1));
    EXPECT_EQ(Variant(Bytes{}), Variant(Bytes{}));
    EXPECT_NE(Variant(Bytes{1}), Variant(Bytes{2}));
}

}  // namespace
}  // namespace horavel::com
