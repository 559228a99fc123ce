#include "app/widgets/recordset_model.h"

#include "app/widgets/column_caption.h"

namespace horavel::app {

void RecordsetModel::Bind(const Recordset* recordset) {
    beginResetModel();
    recordset_ = recordset;
    endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || recordset_ == nullptr) return 0;
    return static_cast<int>(recordset_->rows.size());
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    // The rules may change the recordset before they bind it again: a view asking for a row
    // it still remembers gets nothing rather than memory past the rows.
    if (recordset_ == nullptr || !index.isValid() || index.row() < 0 ||
        static_cast<size_t>(index.row()) >= recordset_->rows.size() || index.column() < 0 ||
        index.column() >= kColumnCount) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QString::fromStdString(recordset_->rows[index.row()][index.column()]);
    }
    if (role == Qt::TextAlignmentRole && index.column() >= kHoursColumn) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || recordset_ == nullptr || section < 0 ||
        section >= kColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return ColumnCaption(recordset_->captions[section], role);
}

}  // namespace horavel::app
