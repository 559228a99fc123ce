/*
 * Turns per-day figures into the summary grid's rows and totals, sorts those rows by a column, and
 * gives the grid's column widths. MakeSummaryRecordset formats each day into the eight text cells,
 * keeps the figures beside them for later use, and adds the figures into the running totals in the
 * same pass. SortSummaryRows then reorders the rows in place by comparing cell text.
 */
#include "app/rules/hours_summary_recordset.h"

#include <algorithm>

#include "app/rules/formats.h"
#include "app/rules/recordset.h"

namespace horavel::app {
namespace {

// Two decimals, a leading zero below 1, no grouping, a minus sign rather than parentheses.
std::string Hours(codec::Currency value) {
    return FormatFixed(value, 2);
}

// Adds raw ticks, so the totals sum the exact figures and not the two-decimal text shown in the
// cells.
void Add(codec::Currency& total, codec::Currency value) {
    total.ticks += value.ticks;
}

}  // namespace

std::optional<int> SummaryRecordset::RowOf(const std::string& uniqueId) const {
    for (size_t i = 0; i < rows.size(); ++i) {
        // A linear scan over the hidden id text, which must match exactly as std::to_string wrote
        // it, so "07" finds nothing.
        if (rows[i].cells[kSummaryUniqueIdHidden] == uniqueId) return static_cast<int>(i);
    }
    return std::nullopt;
}

SummaryRecordset MakeSummaryRecordset(const std::vector<std::pair<uint32_t, DayFigures>>& days) {
    SummaryRecordset recordset;
    recordset.rows.reserve(days.size());
    for (const auto& [id, day] : days) {
        SummaryRow row;
        row.figures = day;
        row.cells[kSummaryDateHidden] = FormatSortableDate(day.date);
        row.cells[kSummaryDate] = FormatListDate(day.date);
        row.cells[kSummaryBillable] = Hours(day.billable);
        row.cells[kSummaryNoCharge] = Hours(day.noCharge);
        row.cells[kSummaryDoNotBill] = Hours(day.doNotBill);
        // Total hours is billable plus no charge plus do not bill; the amount is not part of it
        // (2.00 + 1.50 + 0.00 gives 3.50).
        row.cells[kSummaryTotalHours] = Hours(day.TotalHours());
        row.cells[kSummaryAmount] = Hours(day.amount);
        row.cells[kSummaryUniqueIdHidden] = std::to_string(id);
        recordset.rows.push_back(std::move(row));

        SummaryTotals& t = recordset.totals;
        Add(t.billable, day.billable);
        Add(t.noCharge, day.noCharge);
        Add(t.doNotBill, day.doNotBill);
        Add(t.totalHours, day.TotalHours());
        Add(t.amount, day.amount);
    }
    return recordset;
}

void SortSummaryRows(SummaryRecordset& recordset, int column, bool ascending) {
    // An out-of-range column leaves the rows as they are.
    if (column < 0 || column >= kSummaryColumnCount) return;
    // The shown date sorts through its hidden yyyymmdd cell, whose text order is date order.
    const int key = column == kSummaryDate ? kSummaryDateHidden : column;
    std::stable_sort(recordset.rows.begin(), recordset.rows.end(),
                     [key, ascending](const SummaryRow& a, const SummaryRow& b) {
                         const int order = GenericCompare(a.cells[key], b.cells[key]);
                         // Descending tests order > 0 rather than negating the ascending test, so
                         // equal rows compare as equal and stable_sort keeps their order.
                         return ascending ? order < 0 : order > 0;
                     });
}

std::array<int, kSummaryColumnCount> SummaryColumnWidthsTwips() {
    // The margin is added to every shown column, so a date column is 1070 twips and a number
    // column 1270; the two hidden columns stay 0.
    constexpr int kMargin = 110;
    constexpr int kDate = 960 + kMargin;
    constexpr int kNumber = 1160 + kMargin;
    return {0, kDate, kNumber, kNumber, kNumber, kNumber, kNumber, 0};
}

}  // namespace horavel::app
