/*
 * Shows the rules' restore candidates as a table with a check in the date column, reading rows and
 * checks from the rules on every call rather than keeping copies; only the captions are fetched
 * once, at construction. Reload just resets the model so the view re-reads everything after the
 * rules change their candidates, and setData is the one path back, handing a toggled check to the
 * rules.
 */
#include "app/widgets/restore_candidates_model.h"

namespace horavel::app {

RestoreCandidatesModel::RestoreCandidatesModel(RestoreEntriesRules& rules, QObject* parent)
    : QAbstractTableModel(parent), rules_(rules), captions_(rules.Captions()) {}

void RestoreCandidatesModel::Reload() {
    // An empty reset is enough because nothing is cached: the begin/end pair makes attached views
    // discard their rows and counts and ask again.
    beginResetModel();
    endResetModel();
}

int RestoreCandidatesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rules_.rows().size());
}

int RestoreCandidatesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kCandidateColumnCount;
}

QVariant RestoreCandidatesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const size_t row = static_cast<size_t>(index.row());
    if (role == Qt::DisplayRole) {
        return QString::fromStdString(rules_.rows()[row][index.column()]);
    }
    // Only the date column carries a check box, here and in flags alike, so the view shows and
    // toggles it there alone.
    if (role == Qt::CheckStateRole && index.column() == kCandidateDate) {
        return rules_.candidates()[row].checked ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::TextAlignmentRole &&
        (index.column() == kCandidateHours || index.column() == kCandidateAmount)) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

bool RestoreCandidatesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != kCandidateDate) {
        return false;
    }
    // The view sends the new state as an int: anything other than Qt::Checked, partially checked
    // included, clears the check.
    rules_.SetChecked(static_cast<size_t>(index.row()), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags RestoreCandidatesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == kCandidateDate) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant RestoreCandidatesModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kCandidateColumnCount) {
        return QString::fromStdString(captions_[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace horavel::app
