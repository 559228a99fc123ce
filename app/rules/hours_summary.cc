/*
 * Drives the hours summary window: Build fetches the recordset and its totals, and later header
 * clicks re-sort that same recordset and show it again. ShowRows keeps the grid and chart in step
 * by copying each row's figures in grid order. chosenId_ lets a sort keep the row the user picked.
 */
#include "app/rules/hours_summary.h"

#include "app/rules/formats.h"

namespace horavel::app {

bool HoursSummary::Build(const ListFilter& filter) {
    auto built = BuildHoursSummary(databases_, filter);
    if (!built) {
        messages_.Tell("Application cannot create a recordset.", Icon::kExclamation);
        return false;
    }
    recordset_ = std::move(*built);
    // Each build starts sorted by date ascending with no row chosen; the sort mark and the
    // first-row selection appear only when there are rows.
    sortColumn_ = kSummaryDate;
    ascending_ = true;
    chosenId_.clear();
    ShowRows();
    const SummaryTotals& t = recordset_.totals;
    view_.SetText("txtBillable", FormatFixed(t.billable, 2));
    view_.SetText("txtNoCharge", FormatFixed(t.noCharge, 2));
    view_.SetText("txtDoNotBill", FormatFixed(t.doNotBill, 2));
    view_.SetText("txtTotHours", FormatFixed(t.totalHours, 2));
    view_.SetText("txtAmount", FormatFixed(t.amount, 2));
    if (!recordset_.rows.empty()) {
        view_.SetSortMark(kSummaryDate, SortMark::kUp);
        view_.SelectRow(0);
    }
    return true;
}

void HoursSummary::ShowRows() {
    view_.ShowRecordset(recordset_);
    std::vector<DayFigures> days;
    days.reserve(recordset_.rows.size());
    for (const SummaryRow& row : recordset_.rows) days.push_back(row.figures);
    view_.ShowChart(days);
}

void HoursSummary::RowChosen(int row) {
    // A row outside the recordset is ignored and leaves the earlier choice in place.
    if (row < 0 || row >= static_cast<int>(recordset_.rows.size())) return;
    chosenId_ = recordset_.rows[row].cells[kSummaryUniqueIdHidden];
}

void HoursSummary::HeaderClicked(int column) {
    if (recordset_.rows.empty() || column < 0 || column >= kSummaryColumnCount) return;
    // A new column starts ascending and clears the old column's mark; a second click on the same
    // column reverses the order.
    if (column != sortColumn_) {
        view_.SetSortMark(sortColumn_, SortMark::kNone);
        ascending_ = true;
    } else {
        ascending_ = !ascending_;
    }
    SortSummaryRows(recordset_, column, ascending_);
    ShowRows();
    view_.SetSortMark(column, ascending_ ? SortMark::kUp : SortMark::kDown);
    sortColumn_ = column;
    // The row chosen before stays chosen; without one the first data row is current, as
    // after any click on the header.
    const auto kept = chosenId_.empty() ? std::nullopt : recordset_.RowOf(chosenId_);
    view_.SelectRow(kept.value_or(0));
}

}  // namespace horavel::app
