#include "app/rules/numeric_mask.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/rules/formats.h"

namespace horavel::app {
namespace {

// A box that raises its change event as a real one does: every change of its text, the
// mask's own corrections included, runs the mask again.
class TypedBox : public MaskedBox {
  public:
    explicit TypedBox(clsM90Mask& mask) : mask_(mask) {}

    std::string Text() const override { return text_; }
    int CaretPosition() const override { return caret_; }
    void SetText(const std::string& text) override {
        if (text == text_) return;
        text_ = text;
        caret_ = static_cast<int>(text.size());
        mask_.gVerify_Change(*this);
    }
    // The caret stays within the text, as in a real box.
    void SetCaretPosition(int position) override {
        caret_ = std::clamp(position, 0, static_cast<int>(text_.size()));
    }

    // A keystroke: the character goes in at the caret, which moves after it.
    void Type(char key) {
        std::string typed = text_;
        typed.insert(static_cast<size_t>(caret_), 1, key);
        const int caret = caret_ + 1;
        text_ = typed;
        caret_ = caret;
        mask_.gVerify_Change(*this);
    }
    void TypeAll(const std::string& keys) {
        for (char key : keys) Type(key);
    }
    // A paste replacing everything, the caret after the pasted text.
    void Paste(const std::string& text) {
        text_ = text;
        caret_ = static_cast<int>(text.size());
        mask_.gVerify_Change(*this);
    }

  private:
    clsM90Mask& mask_;
    std::string text_;
    int caret_ = 0;
};

struct KeystrokeCase {
    const char* name;
    int32_t integers, decimals;
    const char* keys;
    const char* text;      // the box afterwards
    int caret;             // where the caret stands afterwards
    const char* accepted;  // the mask's last accepted text
};

class MaskKeystrokes : public ::testing::TestWithParam<KeystrokeCase> {};

TEST_P(MaskKeystrokes, LeaveTheBoxWithinItsLimits) {
    const KeystrokeCase& c = GetParam();
    clsM90Mask mask;
    mask.SetMask(c.integers, c.decimals);
    TypedBox box(mask);
    box.TypeAll(c.keys);
    EXPECT_EQ(box.Text(), c.text);
    EXPECT_EQ(box.CaretPosition(), c.caret);
    EXPECT_EQ(mask.lastAcceptedText(), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    EntryBoxes, MaskKeystrokes,
    ::testing::Values(KeystrokeCase{"HoursTakeADecimal", 2, 2, "12.5", "12.5", 4, "12.5"},
                      KeystrokeCase{"HoursTakeTwoDecimals", 2, 2, "12.53", "12.53", 5, "12.53"},
                      KeystrokeCase{"ThirdDecimalTakenBack", 2, 2, "12.534", "12.53", 5, "12.53"},
                      KeystrokeCase{"ThirdIntegerDigitTakenBack", 2, 2, "123", "12", 2, "12"},
                      KeystrokeCase{"SecondPointTakenBack", 2, 2, "1.2.", "1.2", 3, "1.2"},
                      KeystrokeCase{"LonePointAccepted", 2, 2, ".", ".", 1, "."},
                      KeystrokeCase{"PointThenDecimals", 2, 2, ".75", ".75", 3, ".75"},
                      KeystrokeCase{"GroupingCountsAsADigit", 5, 2, "1,2345", "1,234", 5, "1,234"},
                      KeystrokeCase{"UnitsTakeFiveDigits", 5, 2, "123456", "12345", 5, "12345"},
                      KeystrokeCase{"RateTakesThreeDecimals", 5, 3, "99999.9999", "99999.999", 9,
                                    "99999.999"},
                      KeystrokeCase{"AmountTakesEightDigits", 8, 2, "123456789.5", "12345678.5", 10,
                                    "12345678.5"},
                      KeystrokeCase{"LetterStartsOverAtZero", 5, 3, "1x", ".000", 1, "0"},
                      KeystrokeCase{"SecondSignStartsOverAtZero", 5, 2, "1-", ".00", 1, "0"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(NumericMask, ABoxTypedWithACommaForThePointKeepsTheSameLimits) {
    struct Case {
        const char* keys;
        const char* text;
        const char* accepted;
    } cases[] = {
        {"12,53", "12,53", "12,53"},
        {"12,534", "12,53", "12,53"},  // the third decimal taken back
        {"1,2,", "1,2", "1,2"},        // a second separator taken back
        {",", ",", ","},
        {"1.", ",00", "0"},  // a point is no number here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        clsM90Mask mask;
        mask.SetMask(2, 2);
        mask.SetDecimalPoint(",");
        TypedBox box(mask);
        box.TypeAll(c.keys);
        EXPECT_EQ(box.Text(), c.text);
        EXPECT_EQ(mask.lastAcceptedText(), c.accepted);
    }
}

TEST(NumericMask, LettersPastedIntoAnEmptyRateBoxShowZero) {
    clsM90Mask mask;
    mask.SetMask(5, 3);
    TypedBox box(mask);
    box.Paste("abc");
    EXPECT_EQ(box.Text(), ".000");
    EXPECT_EQ(mask.lastAcceptedText(), "0");
    EXPECT_EQ(box.CaretPosition(), 2);
}

TEST(NumericMask, SignCountsAsAnIntegerDigit) {
    clsM90Mask mask;
    mask.SetMask(2, 2);
    TypedBox box(mask);
    box.Paste("-5");
    EXPECT_EQ(mask.lastAcceptedText(), "-5");
    box.Paste("-12");
    EXPECT_EQ(box.Text(), "-5");
}

TEST(NumericMask, KeyTakenBackInTheMiddleLeavesTheCaretBeforeIt) {
    clsM90Mask mask;
    mask.SetMask(2, 2);
    TypedBox box(mask);
    box.TypeAll("12");
    box.SetCaretPosition(0);
    box.Type('3');
    EXPECT_EQ(box.Text(), "12");
    EXPECT_EQ(box.CaretPosition(), 0);  // never before the start
    box.SetCaretPosition(1);
    box.Type('9');
    EXPECT_EQ(box.Text(), "12");
    EXPECT_EQ(box.CaretPosition(), 1);
}

TEST(NumericMask, NewLimitsKeepTheLastAcceptedText) {
    clsM90Mask mask;
    mask.SetMask(5, 3);
    TypedBox rate(mask);
    rate.TypeAll("250.5");
    mask.SetMask(2, 2);  // the hours box is checked next with the same instance
    TypedBox hours(mask);
    hours.Paste("123");
    EXPECT_EQ(hours.Text(), "250.5");
    EXPECT_EQ(mask.lastAcceptedText(), "250.5");
}

TEST(NumericMask, EmptyingTheBoxIsAccepted) {
    clsM90Mask mask;
    mask.SetMask(2, 2);
    TypedBox box(mask);
    box.TypeAll("12");
    box.Paste("");
    EXPECT_EQ(box.Text(), "");
    EXPECT_EQ(mask.lastAcceptedText(), "");
    box.Paste("7");
    EXPECT_EQ(mask.lastAcceptedText(), "7");
}

TEST(NumericMask, CharactersOutsideAsciiCountOnceAndNeverConvert) {
    clsM90Mask mask;
    mask.SetMask(2, 2);
    TypedBox box(mask);
    box.Paste("\xC3\xA9");  // one character, two bytes: within the limit, no number
    EXPECT_EQ(box.Text(), ".00");
    EXPECT_EQ(mask.lastAcceptedText(), "0");
}

}  // namespace
}  // namespace horavel::app
