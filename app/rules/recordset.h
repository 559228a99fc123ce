#pragma once
// The entry list's in-memory recordset: ten text columns, one row per listed entry. The grid
// shows it; the rules fill and sort it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace horavel::app {

enum Column : int {
    kUniqueIdHidden = 0,
    kDateHidden,
    kDateColumn,
    kCustomerColumn,
    kProjectColumn,
    kActivityColumn,
    kKindColumn,
    kHoursColumn,
    kRateColumn,
    kAmountColumn,
    kColumnCount,
};

using Row = std::array<std::string, kColumnCount>;

struct Recordset {
    Row captions;
    std::vector<Row> rows;
    // Entries actually listed; an empty list still holds one blank row for the grid.
    int listed = 0;

    // The row showing the entry with this unique id.
    std::optional<int> RowOf(uint32_t uniqueId) const;
    // The unique id of a listed row; nothing for the blank row.
    std::optional<uint32_t> IdOf(int row) const;
};

// The captions with the company's words for the three levels; the literal words when no
// options are loaded.
Row Captions(const std::string& customer, const std::string& project, const std::string& activity);

// Negative, zero or positive as a sorts before, with or after b in the grids' generic sort:
// text that reads as a number compares as a number, other text without regard to case.
int GenericCompare(const std::string& a, const std::string& b);

// Orders the rows as the grid's generic sort does: text that reads as a number compares as a
// number, other text without regard to case; equal rows keep their order. The "Date" column
// sorts by the hidden "yyyymmdd" column.
void SortRows(Recordset& recordset, int column, bool ascending);

// Column widths in twips as the grid is sized after a load; the two hidden columns are 0.
std::array<int, kColumnCount> ColumnWidthsTwips();

}  // namespace horavel::app
