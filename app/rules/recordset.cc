/*
 * Helpers for the entry grid's rows. One comparison orders numbers by value and other text
 * case-insensitively. Others map between rows and the hidden unique identifiers, give the
 * captions, sort by a column and set the fixed column widths. Only the first listed rows are
 * searched or sorted.
 */
#include "app/rules/recordset.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace horavel::app {
namespace {

std::optional<double> AsNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must parse, so "12a", " 12" and "+12" give no number.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

int GenericCompare(const std::string& a, const std::string& b) {
    const auto x = AsNumber(a), y = AsNumber(b);
    // When both are numbers they compare by value, so "9" sorts before "10".
    if (x && y) return *x < *y ? -1 : (*y < *x ? 1 : 0);
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        // Otherwise the bytes are compared case-insensitively, so "10" comes before "9a" because
        // '1' < '9'.
        if (ca != cb) return ca - cb;
    }
    // When one text is a prefix of the other, the shorter comes first: "abc" before "ABCD".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::optional<int> Recordset::RowOf(uint32_t uniqueId) const {
    const std::string id = std::to_string(uniqueId);
    // A linear scan that compares the decimal text of the id against each listed row.
    for (int i = 0; i < listed; ++i) {
        if (rows[i][kUniqueIdHidden] == id) return i;
    }
    return std::nullopt;
}

std::optional<uint32_t> Recordset::IdOf(int row) const {
    if (row < 0 || row >= listed) return std::nullopt;
    uint32_t id = 0;
    const std::string& text = rows[row][kUniqueIdHidden];
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return id;
}

Row Captions(const std::string& customer, const std::string& project, const std::string& activity) {
    return {"UniqueID Hidden", "Date Hidden", "Date",        customer, project,
            activity,          "T/E",         "Hours/Units", "Rate",   "Amount"};
}

void SortRows(Recordset& recordset, int column, bool ascending) {
    if (column < 0 || column >= kColumnCount || recordset.listed == 0) return;
    // The shown date column sorts by the hidden date column.
    const int key = column == kDateColumn ? kDateHidden : column;
    // The sort is stable, and descending tests order > 0 instead of reversing, so equal rows keep
    // their order either way.
    std::stable_sort(recordset.rows.begin(), recordset.rows.begin() + recordset.listed,
                     [key, ascending](const Row& a, const Row& b) {
                         const int order = GenericCompare(a[key], b[key]);
                         return ascending ? order < 0 : order > 0;
                     });
}

std::array<int, kColumnCount> ColumnWidthsTwips() {
    constexpr int kMargin = 110;
    // Both hidden columns get zero width; each shown column gets its width plus the margin.
    return {0,
            0,
            1000 + kMargin,
            1652 + kMargin,
            1652 + kMargin,
            1652 + kMargin,
            400 + kMargin,
            980 + kMargin,
            872 + kMargin,
            1040 + kMargin};
}

}  // namespace horavel::app
