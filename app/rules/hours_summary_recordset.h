#pragma once
// The hours summary's in-memory recordset: eight text columns per day, as the grid shows them,
// with the figures each row was made from, which the chart draws and the totals sum.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "horavel/codec/values.h"

namespace horavel::app {

enum SummaryColumn : int {
    kSummaryDateHidden = 0,
    kSummaryDate,
    kSummaryBillable,
    kSummaryNoCharge,
    kSummaryDoNotBill,
    kSummaryTotalHours,
    kSummaryAmount,
    kSummaryUniqueIdHidden,
    kSummaryColumnCount,
};

using SummaryCells = std::array<std::string, kSummaryColumnCount>;

// One day's hours by billing status and its amount.
struct DayFigures {
    codec::DateTime date;
    codec::Currency billable, noCharge, doNotBill, amount;

    codec::Currency TotalHours() const {
        return {billable.ticks + noCharge.ticks + doNotBill.ticks};
    }
};

struct SummaryRow {
    SummaryCells cells;
    DayFigures figures;
};

struct SummaryTotals {
    codec::Currency billable, noCharge, doNotBill, totalHours, amount;
};

struct SummaryRecordset {
    std::vector<SummaryRow> rows;  // no blank row when there are no days
    SummaryTotals totals;

    // The row of the summary record with this unique id.
    std::optional<int> RowOf(const std::string& uniqueId) const;
};

inline constexpr std::array<const char*, kSummaryColumnCount> kSummaryCaptions = {
    "Date Hidden", "Date",        "Billable", "No Charge",
    "Do Not Bill", "Total Hours", "Amount",   "UniqueID Hidden"};

// One row per day, in the order given, with the five totals.
SummaryRecordset MakeSummaryRecordset(const std::vector<std::pair<uint32_t, DayFigures>>& days);

// Orders the rows as the grid's generic sort does; the "Date" column sorts by its hidden
// "yyyymmdd" column. Equal rows keep their order.
void SortSummaryRows(SummaryRecordset& recordset, int column, bool ascending);

// Column widths in twips; the hidden columns are 0.
std::array<int, kSummaryColumnCount> SummaryColumnWidthsTwips();

}  // namespace horavel::app
