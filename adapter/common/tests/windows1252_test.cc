#include "horavel/codec/windows1252.h"

#include <gtest/gtest.h>

namespace horavel::codec {
namespace {

struct CodePageCase {
    std::string utf8;
    std::string ansi;
};

class CodePageRoundTrip : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageRoundTrip, ConvertsBothWays) {
    EXPECT_EQ(Utf8ToAnsi(GetParam().utf8), GetParam().ansi);
    EXPECT_EQ(AnsiToUtf8(GetParam().ansi), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Windows1252, CodePageRoundTrip,
    ::testing::Values(CodePageCase{"Plain ASCII 123", "Plain ASCII 123"},
                      CodePageCase{"caf\xC3\xA9", "caf\xE9"},  // é
                      CodePageCase{"\xE2\x82\xAC"
                                   "5",
                                   "\x80"
                                   "5"},                                       // €
                      CodePageCase{"\xC5\xA0", "\x8A"},                        // Š, the separator
                      CodePageCase{"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},  // curly quotes
                      CodePageCase{"\xC2\x81", "\x81"},  // undefined byte keeps its C1 control
                      CodePageCase{"\xC3\xBF", "\xFF"}));

TEST(Windows1252, CharacterOutsideTheCodePageIsStoredAsQuestionMark) {
    EXPECT_EQ(Utf8ToAnsi("a\xE6\x97\xA5"
                         "b"),
              "a?b");                                // 日
    EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x98\x80"), "?");  // an emoji outside the BMP
}

TEST(Windows1252, MalformedUtf8NeverReadsPastTheText) {
    EXPECT_EQ(Utf8ToAnsi("a\xC3"), "a?");     // truncated sequence
    EXPECT_EQ(Utf8ToAnsi("\xE2\x82"), "??");  // truncated three-byte sequence
    EXPECT_EQ(Utf8ToAnsi("\xFF\xFE"
                         "x"),
              "??x");                        // bytes that never start a sequence
    EXPECT_EQ(Utf8ToAnsi("\xC3(x"), "?(x");  // continuation missing
}

TEST(Windows1252, OverlongFormsAndSurrogatesAreNoCharacters) {
    // C0 80 is a NUL in disguise: taken as one, it would slip past the refusal of a NUL and
    // end the field early in the record.
    EXPECT_EQ(Utf8ToAnsi("a\xC0\x80z"), "a??z");
    EXPECT_EQ(Utf8ToAnsi("\xE0\x80\xA1"), "???");       // overlong "!"
    EXPECT_EQ(Utf8ToAnsi("\xED\xA0\x80"), "???");       // a lone surrogate
    EXPECT_EQ(Utf8ToAnsi("\xF4\x90\x80\x80"), "????");  // beyond Unicode
    EXPECT_EQ(Utf8ToAnsi("\xC5\xA0"), "\x8A");          // a real two-byte character stays
}

TEST(Windows1252, CharFromAnsiCodeGivesTheSeparatorCharacter) {
    EXPECT_EQ(CharFromAnsiCode(138), "\xC5\xA0");
    EXPECT_EQ(CharFromAnsiCode('|'), "|");
    EXPECT_EQ(CharFromAnsiCode(0), std::string(1, '\0'));
}

}  // namespace
}  // namespace horavel::codec
