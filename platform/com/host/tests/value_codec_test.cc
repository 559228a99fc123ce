/*
 * Unit tests of the JSON value codec, its object table and its base64 helpers. Each Variant type
 * must have one JSON form that decodes to it and encodes back to the same JSON. Malformed forms
 * must fail with kInvalidProcedureCall from the host's source, and an unheld object number must
 * fail with kObjectRequired.
 */
#include "value_codec.h"

#include <gtest/gtest.h>

namespace horavel::comhost {
namespace {

using com::Bytes;
using com::Currency;
using com::Date;
using com::Variant;

// Each case is checked both ways. Currency{15000} is 1.5 because Currency is scaled by 10,000.
// Date{36526} counts days from 1899-12-30 and lands on 2000-01-01. Bytes 0, 1, 255 encode as AAH/.
TEST(ValueCodec, EachTypeHasOneJsonForm) {
    const struct {
        const char* json;
        Variant value;
    } cases[] = {
        {R"("ABCCustomers-Hrvl")", Variant("ABCCustomers-Hrvl")},
        {"true", Variant(true)},
        {"false", Variant(false)},
        {"-2147483648", Variant(INT32_MIN)},
        {"null", Variant()},
        {R"({"Integer":2})", Variant(int16_t{2})},
        {R"({"Byte":138})", Variant(uint8_t{138})},
        {R"({"Currency":"1.5"})", Variant(Currency{15000})},
        {R"({"Currency":"-0.0001"})", Variant(Currency{-1})},
        {R"({"Double":1.5})", Variant(1.5)},
        {R"({"Date":"2000-01-01T00:00:00"})", Variant(Date{36526})},
        {R"({"Bytes":"AAH/"})", Variant(Bytes{0, 1, 255})},
        {R"({"Bytes":""})", Variant(Bytes{})},
        {R"({"object":0})", Variant(com::ObjectRef())},
    };
    ObjectTable objects;
    for (const auto& c : cases) {
        const Json json = Json::parse(c.json);
        auto decoded = DecodeValue(json, objects);
        ASSERT_TRUE(decoded) << c.json << ": " << decoded.error().description;
        EXPECT_EQ(decoded.value(), c.value) << c.json;
        EXPECT_EQ(EncodeValue(c.value, objects), json) << c.json;
    }
}

// Covers the range edges of Long, Integer and Byte, a fractional Integer, a Currency given as a
// number or with five decimals, a Double given as text, an impossible date, and base64 with a
// wrong length, misplaced padding or a foreign character. It also covers an unknown tag, two tags,
// no tag and an array.
TEST(ValueCodec, BadValuesAreRefusedWithAReason) {
    ObjectTable objects;
    for (const char* json : {"2147483648",
                             "-2147483649",
                             R"({"Integer":32768})",
                             R"({"Integer":1.5})",
                             R"({"Byte":256})",
                             R"({"Byte":-1})",
                             R"({"Currency":1.5})",
                             R"({"Currency":"1.23456"})",
                             R"({"Currency":"abc"})",
                             R"({"Double":"1"})",
                             R"({"Date":"2000-02-30T00:00:00"})",
                             R"({"Date":36526})",
                             R"({"Bytes":"AAH"})",
                             R"({"Bytes":"A=AA"})",
                             R"({"Bytes":"AA*/"})",
                             R"({"object":-1})",
                             R"({"Long":1})",
                             R"({"Integer":1,"Byte":1})",
                             "{}",
                             "[1]"}) {
        auto decoded = DecodeValue(Json::parse(json), objects);
        ASSERT_FALSE(decoded) << json;
        EXPECT_EQ(decoded.error().number, com::kInvalidProcedureCall) << json;
        EXPECT_EQ(decoded.error().source, kHostSource);
    }
    // A well-formed but unheld object number is not malformed; it fails with kObjectRequired
    // instead.
    auto unknown = DecodeValue(Json::parse(R"({"object":7})"), objects);
    EXPECT_EQ(unknown.error().number, com::kObjectRequired);
}

// JSON 2.0 parses as a float, so it decodes to Double 2.0 and not to Long 2.
TEST(ValueCodec, PlainFractionsAreDoubles) {
    ObjectTable objects;
    EXPECT_EQ(DecodeValue(Json::parse("2.0"), objects).value(), Variant(2.0));
}

// The check runs before each push, so lengths 0 through 7 are tested, which covers each remainder
// mod 3 at least twice.
TEST(ValueCodec, Base64RoundTripsEveryTailLength) {
    Bytes bytes;
    for (int n = 0; n < 8; ++n) {
        auto back = DecodeBase64(EncodeBase64(bytes));
        ASSERT_TRUE(back) << n;
        EXPECT_EQ(*back, bytes);
        bytes.push_back(static_cast<uint8_t>(0xF0 + n));
    }
    EXPECT_EQ(EncodeBase64(Bytes{'M', 'a'}), "TWE=");
}

}  // namespace
}  // namespace horavel::comhost
