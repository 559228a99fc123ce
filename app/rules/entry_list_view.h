#pragma once
// What the entry list's rules ask of the main window. The window renders; every control is
// addressed by its name (txtHours, cboBStatus, lblUserName, ...).

#include <string>
#include <string_view>
#include <vector>

#include "app/rules/numeric_mask.h"
#include "app/rules/recordset.h"
#include "horavel/codec/values.h"

namespace horavel::app {

enum class SortMark { kNone, kUp, kDown };

enum class EntryMark { kNone, kChanged, kLocked };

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

    // Text of a text box, caption of a label or check box, current text of a combo box. Setting
    // a box's or a list's text raises its change event as the window's controls do.
    virtual void SetText(std::string_view control, const std::string& text) = 0;
    // What the control holds now: a box's text, a combo box's current text.
    virtual std::string Text(std::string_view control) const = 0;
    virtual bool Checked(std::string_view control) const = 0;
    // Chooses a combo box's item by position (-1: none), raising its change event.
    virtual void SetCurrentIndex(std::string_view combo, int index) = 0;
    // Selects `length` characters of a text box from `start`; the caret ends the selection.
    virtual void SelectText(std::string_view box, int start, int length) = 0;
    // A locked box shows its text in the button-face colour and takes no typing; unlike a
    // disabled one it can still be read and focused by a click.
    virtual void SetLocked(std::string_view box, bool locked) = 0;
    // Whether Tab stops at the control, apart from whether it is enabled.
    virtual void SetTabStop(std::string_view control, bool tabStop) = 0;
    // A number box (txtHours, txtRate, txtAmount) as the numeric mask drives it.
    virtual MaskedBox& NumberBox(std::string_view box) = 0;
    // The decimal separator of the user's locale, which the number boxes show and take.
    virtual std::string DecimalPoint() const = 0;
    virtual void SetItems(std::string_view combo, const std::vector<std::string>& items) = 0;
    virtual void SetChecked(std::string_view control, bool checked) = 0;
    virtual void SetDate(codec::DateTime date) = 0;
    // Enabled controls have the window colour, disabled ones the button-face colour.
    virtual void SetEnabled(std::string_view control, bool enabled) = 0;
    virtual void SetVisible(std::string_view control, bool visible) = 0;
    virtual void SetEditAreaEnabled(bool enabled) = 0;
    virtual void SetStatusPanel(int panel, const std::string& text) = 0;  // panels 1 to 4
    virtual void SetMenuEnabled(std::string_view menu, bool enabled) = 0;
    // Says in words, beside the buttons, what colours and greyed controls also show: the edit
    // area holds unsaved changes, or the entry shown is locked.
    virtual void SetEntryMark(EntryMark mark) = 0;
    virtual void Focus(std::string_view control) = 0;
    virtual void FocusNext() = 0;  // as the Tab key does
};

}  // namespace horavel::app
