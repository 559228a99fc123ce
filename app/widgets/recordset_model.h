#pragma once
// The grid's model: adapts the entry list's recordset, owned by the rules, to the table view.

#include <QAbstractTableModel>

#include "app/rules/recordset.h"

namespace horavel::app {

class RecordsetModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void Bind(const Recordset* recordset);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const Recordset* recordset_ = nullptr;
};

}  // namespace horavel::app
