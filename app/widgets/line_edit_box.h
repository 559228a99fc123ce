#pragma once
// A QLineEdit as the numeric mask sees it: its text and its caret.

#include <QLineEdit>

#include "app/rules/numeric_mask.h"

namespace horavel::app {

class LineEditBox final : public MaskedBox {
  public:
    explicit LineEditBox(QLineEdit& edit) : edit_(edit) {}

    std::string Text() const override { return edit_.text().toStdString(); }
    int CaretPosition() const override { return edit_.cursorPosition(); }
    void SetText(const std::string& text) override { edit_.setText(QString::fromStdString(text)); }
    void SetCaretPosition(int position) override { edit_.setCursorPosition(position); }

  private:
    QLineEdit& edit_;
};

}  // namespace horavel::app
