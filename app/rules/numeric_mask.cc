#include "app/rules/numeric_mask.h"

#include <algorithm>

#include "app/rules/formats.h"

namespace horavel::app {

namespace {

// Characters, not bytes: a pasted character outside ASCII counts once.
int64_t CharacterCount(std::string_view text) {
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// Whether the text breaks the limits before it is converted: a second decimal separator, too
// many decimals, or too many characters before the separator (a sign or grouping character
// counts).
bool BreaksLimits(std::string_view text, std::string_view separator, int32_t maxIntegerDigits,
                  int32_t maxDecimals) {
    const size_t point = text.find(separator);
    if (point == std::string_view::npos) return CharacterCount(text) > maxIntegerDigits;
    const std::string_view decimals = text.substr(point + separator.size());
    if (decimals.find(separator) != std::string_view::npos) return true;
    return CharacterCount(decimals) > maxDecimals ||
           CharacterCount(text.substr(0, point)) > maxIntegerDigits;
}

}  // namespace

void clsM90Mask::SetMask(const int32_t& maxIntegerDigits, const int32_t& maxDecimals) {
    maxIntegerDigits_ = maxIntegerDigits;
    maxDecimals_ = maxDecimals;
}

void clsM90Mask::gVerify_Change(MaskedBox& box) {
    const std::string text = box.Text();
    if (text.empty() || text == point_) {
        lastAccepted_ = text;
        return;
    }
    // The keystroke that made this text put the caret after itself; taking it back puts the
    // caret where it was before.
    const int caretBefore = std::max(box.CaretPosition() - 1, 0);
    if (BreaksLimits(text, point_, maxIntegerDigits_, maxDecimals_)) {
        box.SetText(lastAccepted_);
        box.SetCaretPosition(caretBefore);
        return;
    }
    if (ParseEntryNumber(text, point_)) {
        lastAccepted_ = text;
        return;
    }
    // Within the limits but no number (letters, a second sign): the box starts over at zero.
    // Showing the zero raises the box's change again, which accepts it; the mask then
    // remembers the plain zero.
    box.SetText(FormatEntryNumber(codec::Currency{}, maxDecimals_, point_));
    box.SetCaretPosition(caretBefore);
    lastAccepted_ = "0";
}

}  // namespace horavel::app
