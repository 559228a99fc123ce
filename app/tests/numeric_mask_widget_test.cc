// The numeric mask on a real QLineEdit: keys typed through the window system, the mask run
// from the box's change signal, the caret where the mask puts it.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/rules/numeric_mask.h"
#include "app/tests/support/test_application.h"
#include "app/widgets/line_edit_box.h"

namespace horavel::app {
namespace {

class MaskedLineEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        mask_.SetMask(2, 2);  // the hours of a time entry
        QObject::connect(&edit_, &QLineEdit::textChanged, [this] { mask_.gVerify_Change(box_); });
        edit_.show();
        edit_.setFocus();
    }

    QApplication& application_ = testing::TestApplication();  // before any widget
    clsM90Mask mask_;
    QLineEdit edit_;
    LineEditBox box_{edit_};
};

TEST_F(MaskedLineEdit, KeyBeyondTheDecimalsIsTakenBackWithTheCaretBeforeIt) {
    QTest::keyClicks(&edit_, "12.53");
    EXPECT_EQ(edit_.text(), "12.53");
    QTest::keyClick(&edit_, Qt::Key_4);
    EXPECT_EQ(edit_.text(), "12.53");
    EXPECT_EQ(edit_.cursorPosition(), 5);
}

TEST_F(MaskedLineEdit, KeyInsertedAtTheStartIsTakenBackThere) {
    QTest::keyClicks(&edit_, "12");
    QTest::keyClick(&edit_, Qt::Key_Home);
    QTest::keyClick(&edit_, Qt::Key_7);
    EXPECT_EQ(edit_.text(), "12");
    EXPECT_EQ(edit_.cursorPosition(), 0);
}

TEST_F(MaskedLineEdit, LetterShowsZeroWithTheCaretBeforeIt) {
    QTest::keyClicks(&edit_, "1x");
    EXPECT_EQ(edit_.text(), ".00");
    EXPECT_EQ(edit_.cursorPosition(), 1);
    EXPECT_EQ(mask_.lastAcceptedText(), "0");
}

}  // namespace
}  // namespace horavel::app
