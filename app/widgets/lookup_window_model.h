#pragma once
// The lookup grid's model: adapts the page the lookup's rules hold to the table view. Column 0
// is the hidden unique identifier.

#include <QAbstractTableModel>

#include "app/rules/lookup_view.h"

namespace horavel::app {

class LookupPageModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // The page outlives the binding: the rules own it.
    void Bind(const LookupPage* page);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const LookupPage* page_ = nullptr;
};

}  // namespace horavel::app
