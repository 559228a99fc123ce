#pragma once
// The edit area without a window: what the entry rules write into the main window's controls,
// kept in memory, and the change events the controls would raise sent back to the rules. It
// lets the rules make, change and delete entries from another window (the week sheet) exactly
// as they do in the main window, with every check and message, and no second copy of them.
// A control the main window does not have is refused, as the window would fail on it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/rules/entry_list_view.h"
#include "app/rules/main_window_events.h"

namespace horavel::app {

class EntryEditor;

class EntryValuesArea final : public EntryListView {
  public:
    // `decimalPoint`: the user's locale's, which the numbers typed into the area are written with.
    explicit EntryValuesArea(std::string decimalPoint = ".");
    ~EntryValuesArea() override;
    EntryValuesArea(const EntryValuesArea&) = delete;
    EntryValuesArea& operator=(const EntryValuesArea&) = delete;

    // Where the change events go; nullptr raises nothing.
    void Bind(EntryEditor* editor) { editor_ = editor; }

    bool IsEnabled(std::string_view control) const;
    bool IsVisible(std::string_view control) const;
    const std::string& focused() const { return focused_; }

    // EntryListView: the list, the company box, the menus and the status bar are not here.
    void ShowRecordset(const Recordset&) override {}
    void SetSortMark(int, SortMark) override {}
    void SetSelectionHighlight(bool) override {}
    void SelectRow(int) override {}
    void ScrollRowToTop(int) override {}
    void SetCompanyList(const std::vector<std::string>&, const std::string&) override {}
    std::string CompanyBoxText() const override { return {}; }
    void SetText(std::string_view control, const std::string& text) override;
    std::string Text(std::string_view control) const override;
    bool Checked(std::string_view control) const override;
    void SetCurrentIndex(std::string_view combo, int index) override;
    void SelectText(std::string_view box, int start, int length) override;
    void SetLocked(std::string_view box, bool locked) override;
    void SetTabStop(std::string_view control, bool) override { Known(control); }
    MaskedBox& NumberBox(std::string_view box) override;
    std::string DecimalPoint() const override { return decimalPoint_; }
    void SetItems(std::string_view combo, const std::vector<std::string>& items) override;
    void SetChecked(std::string_view control, bool checked) override;
    void SetDate(codec::DateTime date) override;
    void SetEnabled(std::string_view control, bool enabled) override;
    void SetVisible(std::string_view control, bool visible) override;
    void SetEditAreaEnabled(bool) override {}
    void SetStatusPanel(int, const std::string&) override {}
    void SetMenuEnabled(std::string_view, bool) override {}
    void SetEntryMark(EntryMark) override {}
    void Focus(std::string_view control) override { focused_ = Known(control); }
    void FocusNext() override {}

  private:
    class Box;
    static std::string Known(std::string_view control);
    void Raise(std::string_view control);

    std::string decimalPoint_;
    EntryEditor* editor_ = nullptr;
    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, std::vector<std::string>, std::less<>> items_;
    std::map<std::string, bool, std::less<>> checked_, enabled_, visible_, locked_;
    std::map<std::string, int, std::less<>> carets_;
    std::map<std::string, std::unique_ptr<Box>, std::less<>> boxes_;
    codec::DateTime date_;
    std::string focused_;
};

}  // namespace horavel::app
