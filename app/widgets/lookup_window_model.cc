/*
 * Serves one page of lookup records to the grid through a pointer to a page the rules own, so
 * every count and cell is read from that page at the moment the view asks. Bind wraps the pointer
 * change in a model reset, which makes the view drop its cached rows and ask again.
 */
#include "app/widgets/lookup_window_model.h"

#include "app/widgets/column_caption.h"

namespace horavel::app {

void LookupPageModel::Bind(const LookupPage* page) {
    beginResetModel();
    page_ = page;
    endResetModel();
}

int LookupPageModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || page_ == nullptr) return 0;
    return static_cast<int>(page_->rows.size());
}

int LookupPageModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || page_ == nullptr) return 0;
    return static_cast<int>(page_->captions.size());
}

QVariant LookupPageModel::data(const QModelIndex& index, int role) const {
    if (page_ == nullptr || !index.isValid() || role != Qt::DisplayRole) return {};
    const auto& row = page_->rows[index.row()];
    // A row with fewer cells than the page has captions shows its trailing cells empty instead of
    // reading past the row.
    if (index.column() >= static_cast<int>(row.size())) return {};
    return QString::fromStdString(row[index.column()]);
}

QVariant LookupPageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || page_ == nullptr || section < 0 ||
        section >= static_cast<int>(page_->captions.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return ColumnCaption(page_->captions[section], role);
}

}  // namespace horavel::app
