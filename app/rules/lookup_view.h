#pragma once
// What the lookup window's rules ask of frmLookup, and what the window raises. The window
// renders and forwards; every control is addressed by its name (txtLookup, cboLookupBy,
// msgLookup, scrLookup, StatusBar1 ...).

#include <string>
#include <string_view>
#include <vector>

namespace horavel::app {

// The rows on screen: at most one page. Column 0 of every row is the record's unique
// identifier, which the grid does not show.
struct LookupPage {
    std::vector<std::string> captions;
    std::vector<std::vector<std::string>> rows;
};

enum class GridKey { kDown, kUp, kPageDown, kPageUp };

class LookupEvents {
  public:
    virtual ~LookupEvents() = default;
    virtual void SearchTextChanged(const std::string& text) = 0;
    // A look-up-by choice applied: picked in the list, Enter, or Left/Up (the previous one).
    virtual void LookupByApplied(int choice) = 0;
    virtual void LookupByPrevious() = 0;
    virtual void ScrollChanged(int value) = 0;
    // Down, Up, Page Down or Page Up in the grid with `row` selected.
    virtual void GridKeyPressed(GridKey key, int row) = 0;
    virtual void RowClicked(int row) = 0;
    // The Select button, Enter in the grid, a double-click on a row.
    virtual void SelectChosen() = 0;
    // The Cancel button and Escape.
    virtual void CancelChosen() = 0;
};

class LookupView {
  public:
    virtual ~LookupView() = default;
    virtual void Bind(LookupEvents* events) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // The search box's text, set without raising SearchTextChanged.
    virtual void SetSearchText(const std::string& text) = 0;
    virtual void SetSearchLength(int length) = 0;
    // The look-up-by list and its selected item, set without applying anything.
    virtual void SetChoices(const std::vector<std::string>& choices, int selected) = 0;
    // Shows the page with these column widths in twips (column 0 is hidden).
    virtual void ShowPage(const LookupPage& page, const std::vector<int>& widthsTwips) = 0;
    virtual void SelectRow(int row) = 0;  // -1: none
    // The scroll bar's range, page step and value, set without raising ScrollChanged.
    virtual void SetScrollBar(bool visible, int max, int largeChange, int value) = 0;
    virtual void SetStatusPanel(int panel, const std::string& text) = 0;  // panels 1 to 4
    virtual void Focus(std::string_view control) = 0;
    virtual void Close() = 0;
};

}  // namespace horavel::app
