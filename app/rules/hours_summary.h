#pragma once
// The rules of the hours summary window (frmHrsSumm): building it, the totals, sorting the
// grid by a header click with the kept row, and the chart beside the grid. The window renders
// what these rules tell it through HoursSummaryView.

#include <string>
#include <string_view>
#include <vector>

#include "app/rules/entry_list_view.h"
#include "app/rules/hours_summary_build.h"
#include "app/rules/message_service.h"

namespace horavel::app {

class HoursSummaryView {
  public:
    virtual ~HoursSummaryView() = default;
    // Binds the recordset to the grid (msgHrsSumm), sized by SummaryColumnWidthsTwips with
    // the two hidden columns at width 0, numbers right-aligned, no sort mark. The recordset
    // outlives the binding.
    virtual void ShowRecordset(const SummaryRecordset& recordset) = 0;
    // The chart beside the grid: one stacked bar per day, in the order given.
    virtual void ShowChart(const std::vector<DayFigures>& days) = 0;
    // Puts the picture of picUp or picDown into the column's header (kNone removes it).
    virtual void SetSortMark(int column, SortMark mark) = 0;
    virtual void SelectRow(int row) = 0;  // -1 selects nothing
    virtual void SetText(std::string_view control, const std::string& text) = 0;
    virtual void Focus(std::string_view control) = 0;
};

class HoursSummary {
  public:
    HoursSummary(HoursSummaryView& view, store::Databases& databases, MessageService& messages)
        : view_(view), databases_(databases), messages_(messages) {}

    // Builds the summary and shows it. False, after telling the user, when no recordset
    // could be built: the window is then not shown.
    bool Build(const ListFilter& filter);
    void Activated() { view_.Focus("cmdOK"); }
    // A data row became the current row (a click or a key).
    void RowChosen(int row);
    void HeaderClicked(int column);

    const SummaryRecordset& recordset() const { return recordset_; }

  private:
    void ShowRows();

    HoursSummaryView& view_;
    store::Databases& databases_;
    MessageService& messages_;
    SummaryRecordset recordset_;
    int sortColumn_ = kSummaryDate;
    bool ascending_ = true;
    // The unique id of the data row chosen last; empty while none was.
    std::string chosenId_;
};

}  // namespace horavel::app
