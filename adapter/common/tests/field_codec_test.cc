/*
 * Tests the binary field codec. Each writer stores a value at pos in a fixed byte buffer and
 * advances pos, and each reader does the reverse. Both refuse to go past the buffer's end and
 * leave pos where it was. Numbers are big-endian, dates are 32-bit second counts limited to 1904
 * through early 2040, strings are code-page bytes ending in a zero byte, and booleans are one
 * byte.
 */
#include "horavel/codec/field_codec.h"

#include <gtest/gtest.h>

#include "horavel/codec/errors.h"
#include "test_support.h"

namespace horavel::codec {
namespace {

using testing::ErrorNumber;
using testing::Hex;

TEST(FieldCodec, NumbersAreBigEndianAndAdvanceThePosition) {
    Bytes bytes(22, 0);
    size_t pos = 0;
    ASSERT_TRUE(WriteLong(bytes, pos, 1).ok());
    ASSERT_TRUE(WriteInteger(bytes, pos, -2).ok());
    ASSERT_TRUE(WriteCurrency(bytes, pos, Currency{15000}).ok());
    ASSERT_TRUE(WriteDouble(bytes, pos, 1.0).ok());
    EXPECT_EQ(pos, 22u);
    // The 22 bytes are a 4-byte long, a 2-byte integer (-2 as FF FE), an 8-byte currency holding
    // 15000 as 0x3A98, and an 8-byte IEEE double.
    EXPECT_EQ(bytes, Hex({0x00, 0x00, 0x00, 0x01, 0xFF, 0xFE, 0, 0, 0, 0, 0,
                          0,    0x3A, 0x98, 0x3F, 0xF0, 0,    0, 0, 0, 0, 0}));

    pos = 0;
    EXPECT_EQ(ReadLong(bytes, pos).value(), 1);
    EXPECT_EQ(ReadInteger(bytes, pos).value(), -2);
    EXPECT_EQ(ReadCurrency(bytes, pos).value(), Currency{15000});
    EXPECT_EQ(ReadDouble(bytes, pos).value(), 1.0);
    EXPECT_EQ(pos, 22u);
}

TEST(FieldCodec, DatesUseTheTwoRangeSecondsEncoding) {
    const struct {
        DateTime date;
        uint32_t stored;
    } cases[] = {
        {DateTime::FromCivil(1904, 1, 1), 0x00000000},
        {DateTime::FromCivil(1972, 1, 1), 0x7FE81780},
        {DateTime::FromCivil(2000, 1, 1), 0xB492F400},
        {DateTime::FromCivil(1972, 1, 1, 0, 0, 1), 0x7FE81781},
        {DateTime::FromCivil(2040, 2, 6, 6, 28, 15), 0xFFFFFFFF},
        {DateTime::FromCivil(2009, 6, 15, 17, 30, 45), 0xC65C35C5},
    };
    for (const auto& c : cases) {
        Bytes bytes(4, 0);
        size_t pos = 0;
        ASSERT_TRUE(WriteDate(bytes, pos, c.date).ok());
        EXPECT_EQ(bytes,
                  Hex({static_cast<int>(c.stored >> 24), static_cast<int>(c.stored >> 16 & 0xFF),
                       static_cast<int>(c.stored >> 8 & 0xFF), static_cast<int>(c.stored & 0xFF)}));
        pos = 0;
        EXPECT_EQ(ReadDate(bytes, pos).value(), c.date);
        EXPECT_EQ(pos, 4u);
    }
}

TEST(FieldCodec, OnlyTheDatesFrom1904To2040AreWritten) {
    // Just outside either end, and the years whose count would read back in 2036.
    for (const DateTime refused :
         {DateTime::FromCivil(1903, 12, 31, 23, 59, 59), DateTime::FromCivil(1900, 1, 1),
          DateTime{0}, DateTime::FromCivil(1836, 1, 1), DateTime::FromCivil(1800, 1, 1),
          DateTime::FromCivil(2040, 2, 6, 6, 28, 16), DateTime::FromCivil(2100, 1, 1)}) {
        EXPECT_EQ(ErrorNumber(EncodeDateSeconds(refused)), kOverflow) << refused.seconds;
        Bytes bytes(4, 0);
        size_t pos = 0;
        EXPECT_EQ(WriteDate(bytes, pos, refused).error().number, kOverflow);
        EXPECT_EQ(pos, 0u);
    }
    EXPECT_EQ(EncodeDateSeconds(kFirstStorableDate).value(), 0u);
    EXPECT_EQ(EncodeDateSeconds(kLastStorableDate).value(), 0xFFFFFFFFu);
    EXPECT_EQ(kFirstStorableDate, DateTime::FromCivil(1904, 1, 1));
    EXPECT_EQ(kLastStorableDate, DateTime::FromCivil(2040, 2, 6, 6, 28, 15));
}

TEST(FieldCodec, TheHotSyncEmptyDateMarkerReadsAsTheDateItMeans) {
    // The marker is the 32-bit two's complement of 1462 days' worth of seconds taken as negative.
    EXPECT_EQ(kEmptyDateMarker, static_cast<uint32_t>(-1462 * 86400));
    // Decoding the marker gives an ordinary DateTime rather than an error.
    EXPECT_EQ(DecodeDateSeconds(kEmptyDateMarker),
              DateTime{26299LL * 86400 + (4294967296LL - 1462 * 86400 - 2145916800LL)});
}

TEST(FieldCodec, StringsEndWithAZeroByteInTheCodePage) {
    const struct {
        std::string text;
        Bytes bytes;
    } cases[] = {
        {"AB", Hex({0x41, 0x42, 0x00})},
        {"", Hex({0x00})},
        {"\xC3\xA9\xE2\x82\xAC", Hex({0xE9, 0x80, 0x00})},  // é€
    };
    for (const auto& c : cases) {
        // Filling with 0xAA shows that the writer sets every byte, the terminator included.
        Bytes bytes(c.bytes.size(), 0xAA);
        size_t pos = 0;
        ASSERT_TRUE(WriteString(bytes, pos, c.text).ok());
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(pos, c.bytes.size());
        pos = 0;
        EXPECT_EQ(ReadString(bytes, pos).value(), c.text);
        EXPECT_EQ(pos, c.bytes.size());
    }
}

// Texts are measured eight bytes at a time: a NUL or a byte of the code page's upper half at
// every place of a word, with upper-half bytes after the terminator that must not count.
TEST(FieldCodec, ATextEndsAtItsFirstZeroByteWhereverItFalls) {
    // Lengths 0..20 put the terminator and the upper-half byte at every offset of almost three
    // 8-byte words.
    for (size_t length = 0; length <= 20; ++length) {
        for (size_t upper = 0; upper <= length; ++upper) {  // `length`: no upper-half byte
            Bytes bytes(length, 'a');
            if (upper < length) bytes[upper] = 0xE9;
            bytes.push_back(0x00);
            for (const uint8_t after : {0xE9, 0x00, 0x41, 0x80}) bytes.push_back(after);
            std::string expected(length, 'a');
            if (upper < length) expected.replace(upper, 1, "\xC3\xA9");

            size_t pos = 0;
            auto text = ReadString(bytes, pos);
            ASSERT_TRUE(text.ok()) << length << " " << upper;
            EXPECT_EQ(text.value(), expected) << length << " " << upper;
            EXPECT_EQ(pos, length + 1);

            // Without its terminator the text is cut short, and nothing is read.
            const Bytes unterminated(bytes.begin(), bytes.begin() + static_cast<long>(length));
            pos = 0;
            EXPECT_EQ(ErrorNumber(ReadString(unterminated, pos)), kSubscriptOutOfRange);
            EXPECT_EQ(pos, 0u);
        }
    }
}

TEST(FieldCodec, BooleansAreOneByte) {
    // Starting from 0x55 shows that true writes 0xFF and false 0x00; reading treats 0x01 as true
    // too.
    Bytes bytes(2, 0x55);
    size_t pos = 0;
    ASSERT_TRUE(WriteBoolean(bytes, pos, true).ok());
    ASSERT_TRUE(WriteBoolean(bytes, pos, false).ok());
    EXPECT_EQ(bytes, Hex({0xFF, 0x00}));
    const Bytes one = Hex({0x01});
    pos = 0;
    EXPECT_TRUE(ReadBoolean(one, pos).value());
}

TEST(FieldCodec, ReadersNeverReadPastTheEnd) {
    const Bytes three = Hex({1, 2, 3});
    size_t pos = 0;
    EXPECT_EQ(ErrorNumber(ReadLong(three, pos)), kSubscriptOutOfRange);
    EXPECT_EQ(pos, 0u);
    pos = 2;
    EXPECT_EQ(ErrorNumber(ReadInteger(three, pos)), kSubscriptOutOfRange);
    pos = 0;
    EXPECT_EQ(ErrorNumber(ReadString(three, pos)), kSubscriptOutOfRange);  // no terminator
    pos = 3;
    EXPECT_EQ(ErrorNumber(ReadBoolean(three, pos)), kSubscriptOutOfRange);
    // A pos past the end fails the same way as one near it.
    pos = 99;
    EXPECT_EQ(ErrorNumber(ReadCurrency(three, pos)), kSubscriptOutOfRange);
    EXPECT_EQ(ErrorNumber(ReadString(three, pos)), kSubscriptOutOfRange);
}

TEST(FieldCodec, WritersNeverWritePastTheEnd) {
    Bytes two(2, 0);
    size_t pos = 0;
    // The failed long write leaves pos 0, so the string write also starts at 0 and needs 3 bytes
    // where there are 2; the buffer stays untouched.
    EXPECT_EQ(WriteLong(two, pos, 1).error().number, kSubscriptOutOfRange);
    EXPECT_EQ(WriteString(two, pos, "AB").error().number, kSubscriptOutOfRange);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(two, Hex({0, 0}));
}

}  // namespace
}  // namespace horavel::codec
