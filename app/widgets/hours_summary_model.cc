/*
 * Adapts a SummaryRecordset to a read-only table. Bind swaps the pointed-to recordset inside a
 * model reset, and rowCount and data read straight from it. The model does not own the recordset,
 * which must outlive the binding. A null recordset gives zero rows.
 */
#include "app/widgets/hours_summary_model.h"

#include "app/widgets/column_caption.h"

namespace horavel::app {

void HoursSummaryModel::Bind(const SummaryRecordset* recordset) {
    // The reset makes attached views drop their cached rows and columns before the pointer
    // changes.
    beginResetModel();
    recordset_ = recordset;
    endResetModel();
}

int HoursSummaryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || recordset_ == nullptr) return 0;
    return static_cast<int>(recordset_->rows.size());
}

int HoursSummaryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kSummaryColumnCount;
}

QVariant HoursSummaryModel::data(const QModelIndex& index, int role) const {
    if (recordset_ == nullptr || !index.isValid()) return {};
    if (role == Qt::DisplayRole) {
        // The view only asks for indexes within rowCount and columnCount, so the cell is read
        // directly by row and column.
        return QString::fromStdString(recordset_->rows[index.row()].cells[index.column()]);
    }
    // The five figure columns are right-aligned, vertically centred.
    if (role == Qt::TextAlignmentRole && index.column() >= kSummaryBillable &&
        index.column() <= kSummaryAmount) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant HoursSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections fall back to the base class's default header
    // data.
    if (orientation != Qt::Horizontal || section < 0 || section >= kSummaryColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return ColumnCaption(kSummaryCaptions[section], role);
}

}  // namespace horavel::app
