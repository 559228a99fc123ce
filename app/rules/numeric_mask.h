#pragma once
// The numeric input mask of the entry area's number boxes: what the user types stays within a
// fixed number of integer digits and decimals, as in the accounting system's own number
// fields. Text that would break the mask is taken back at once to the last accepted text, so
// a box never holds more digits than allowed. The mask reports nothing: it corrects.

#include <cstdint>
#include <string>
#include <utility>

namespace horavel::app {

// A text box as the mask sees it. Positions count characters from the start of the text.
class MaskedBox {
  public:
    virtual ~MaskedBox() = default;
    virtual std::string Text() const = 0;
    virtual int CaretPosition() const = 0;  // the selection start
    virtual void SetText(const std::string& text) = 0;
    virtual void SetCaretPosition(int position) = 0;
};

class clsM90Mask {
  public:
    // The limits for the box checked next; the last accepted text stays as it was.
    void SetMask(const int32_t& maxIntegerDigits, const int32_t& maxDecimals);
    // The decimal separator the box is typed with: the user's locale's ("." until set).
    void SetDecimalPoint(std::string point) { point_ = std::move(point); }
    // Checks the box's current text against the limits and corrects it. Called on every change
    // of the box; the correction changes the box again, and that second check accepts it.
    void gVerify_Change(MaskedBox& box);

    const std::string& lastAcceptedText() const { return lastAccepted_; }

  private:
    std::string lastAccepted_;
    int32_t maxIntegerDigits_ = 0;
    int32_t maxDecimals_ = 0;
    std::string point_ = ".";
};

}  // namespace horavel::app
