#pragma once
// What the entry list's rules ask of the main window. The window renders; every control is
// addressed by its name (txtHours, cboBStatus, lblUserName, ...).

#include <string>
#include <string_view>
#include <vector>

#include "app/rules/recordset.h"
#include "horavel/codec/values.h"

namespace horavel::app {

enum class SortMark { kNone, kUp, kDown };

class EntryListView {
  public:
    virtual ~EntryListView() = default;

    // Binds the recordset to the grid, sizes its columns (ColumnWidthsTwips) with the two
    // hidden ones at width 0, and clears any sort mark. The view keeps no copy of its own:
    // the recordset outlives the binding.
    virtual void ShowRecordset(const Recordset& recordset) = 0;
    // Puts the picture of picUp or picDown into the column's header (kNone removes it).
    virtual void SetSortMark(int column, SortMark mark) = 0;
    // Selection drawn in the system highlight colour (a list with entries) or not at all.
    virtual void SetSelectionHighlight(bool on) = 0;
    virtual void SelectRow(int row) = 0;  // -1 selects nothing
    virtual void ScrollRowToTop(int row) = 0;

    virtual void SetCompanyList(const std::vector<std::string>& codes,
                                const std::string& selected) = 0;
    virtual std::string CompanyBoxText() const = 0;

    // Text of a text box, caption of a label or check box, current text of a combo box.
    virtual void SetText(std::string_view control, const std::string& text) = 0;
    virtual void SetItems(std::string_view combo, const std::vector<std::string>& items) = 0;
    virtual void SetChecked(std::string_view control, bool checked) = 0;
    virtual void SetDate(codec::DateTime date) = 0;
    // Enabled controls have the window colour, disabled ones the button-face colour.
    virtual void SetEnabled(std::string_view control, bool enabled) = 0;
    virtual void SetVisible(std::string_view control, bool visible) = 0;
    virtual void SetEditAreaEnabled(bool enabled) = 0;
    virtual void SetStatusPanel(int panel, const std::string& text) = 0;  // panels 1 to 4
    virtual void SetMenuEnabled(std::string_view menu, bool enabled) = 0;
    virtual void Focus(std::string_view control) = 0;
    virtual void FocusNext() = 0;  // as the Tab key does
};

}  // namespace horavel::app
