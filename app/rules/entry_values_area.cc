/*
 * Keeps the main window's edit area in memory: each control's text, items, flags and caret sit in
 * maps keyed by the control's name. Every name passes through Known, which throws std::logic_error
 * for a name the main window lacks. Writes that change a text box, a list, a check or the date
 * send a kChanged event to the bound EntryEditor, so the rules run as they do for the real window.
 * Number boxes are Box objects over the same maps, so the numeric mask sees the text and caret
 * that SetText and SelectText leave.
 */
#include "app/rules/entry_values_area.h"

#include <algorithm>
#include <stdexcept>

#include "app/rules/control_names.h"
#include "app/rules/entry_editor.h"
#include "app/rules/formats.h"

namespace horavel::app {

namespace {

bool Starts(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A control with no recorded flag counts as set, so every control starts enabled and visible until
// told otherwise.
bool Flag(const std::map<std::string, bool, std::less<>>& flags, std::string_view control) {
    const auto it = flags.find(control);
    return it == flags.end() || it->second;
}

}  // namespace

// A number box as the numeric mask drives it: its text and caret in the area.
class EntryValuesArea::Box final : public MaskedBox {
  public:
    Box(EntryValuesArea& area, std::string name) : area_(area), name_(std::move(name)) {}
    std::string Text() const override { return area_.Text(name_); }
    int CaretPosition() const override {
        const auto it = area_.carets_.find(name_);
        // With no caret recorded, the caret stands after the last character, as it would after
        // typing the text.
        return it == area_.carets_.end() ? static_cast<int>(Text().size()) : it->second;
    }
    void SetText(const std::string& text) override {
        // New text drops the recorded caret, so the caret falls back to the end of the new text.
        area_.carets_.erase(name_);
        area_.SetText(name_, text);
    }
    void SetCaretPosition(int position) override { area_.carets_[name_] = position; }

  private:
    EntryValuesArea& area_;
    std::string name_;
};

EntryValuesArea::EntryValuesArea(std::string decimalPoint)
    : decimalPoint_(std::move(decimalPoint)) {}
EntryValuesArea::~EntryValuesArea() = default;

std::string EntryValuesArea::Known(std::string_view control) {
    if (!ctl::IsMainWindowControl(control)) {
        throw std::logic_error("the edit area has no control " + std::string(control));
    }
    return std::string(control);
}

void EntryValuesArea::Raise(std::string_view control) {
    if (editor_ == nullptr) return;
    editor_->Edited(EditEvent{std::string(control), EditEvent::Kind::kChanged, Text(control)});
}

bool EntryValuesArea::IsEnabled(std::string_view control) const {
    return Flag(enabled_, Known(control));
}

bool EntryValuesArea::IsVisible(std::string_view control) const {
    return Flag(visible_, Known(control));
}

void EntryValuesArea::SetText(std::string_view control, const std::string& text) {
    const std::string name = Known(control);
    std::string shown = text;
    // A cbo list only takes text that is one of its items: with items Yes and No, setting Maybe
    // leaves the list empty.
    if (Starts(name, "cbo")) {
        // A list shows only one of its items.
        const auto& list = items_[name];
        if (std::find(list.begin(), list.end(), shown) == list.end()) shown.clear();
    }
    const bool changed = texts_[name] != shown;
    texts_[name] = shown;
    // Only a change to txt or cbo text is raised; writing the same text again, or writing text
    // into another kind of control, stays quiet.
    if (changed && (Starts(name, "txt") || Starts(name, "cbo"))) Raise(name);
}

std::string EntryValuesArea::Text(std::string_view control) const {
    const auto it = texts_.find(Known(control));
    return it == texts_.end() ? std::string() : it->second;
}

bool EntryValuesArea::Checked(std::string_view control) const {
    const auto it = checked_.find(Known(control));
    return it != checked_.end() && it->second;
}

void EntryValuesArea::SetCurrentIndex(std::string_view combo, int index) {
    const std::string name = Known(combo);
    const auto& list = items_[name];
    const std::string text =
        index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
    const bool changed = texts_[name] != text;
    texts_[name] = text;
    if (changed) Raise(name);
}

void EntryValuesArea::SelectText(std::string_view box, int start, int length) {
    carets_[Known(box)] = start + length;
}

void EntryValuesArea::SetLocked(std::string_view box, bool locked) {
    locked_[Known(box)] = locked;
}

MaskedBox& EntryValuesArea::NumberBox(std::string_view box) {
    const std::string name = Known(box);
    auto& slot = boxes_[name];
    // Each box is made once and owned by boxes_, so the returned reference stays valid for the
    // area's life.
    if (!slot) slot = std::make_unique<Box>(*this, name);
    return *slot;
}

void EntryValuesArea::SetItems(std::string_view combo, const std::vector<std::string>& items) {
    const std::string name = Known(combo);
    items_[name] = items;
    texts_[name].clear();  // filled quietly, nothing chosen
}

void EntryValuesArea::SetChecked(std::string_view control, bool checked) {
    const std::string name = Known(control);
    const bool changed = Checked(name) != checked;
    checked_[name] = checked;
    if (changed) Raise(name);
}

void EntryValuesArea::SetDate(codec::DateTime date) {
    const bool changed = date_ != date;
    date_ = date;
    // The date's list text is written every time, but the change event goes out only when the date
    // itself differs.
    texts_[std::string(ctl::dtpDate)] = FormatListDate(date);
    if (changed) Raise(ctl::dtpDate);
}

void EntryValuesArea::SetEnabled(std::string_view control, bool enabled) {
    enabled_[Known(control)] = enabled;
}

void EntryValuesArea::SetVisible(std::string_view control, bool visible) {
    visible_[Known(control)] = visible;
}

}  // namespace horavel::app
