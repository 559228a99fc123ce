#pragma once
// The hours summary grid's model: adapts the summary's recordset, owned by its rules, to the
// table view.

#include <QAbstractTableModel>

#include "app/rules/hours_summary_recordset.h"

namespace horavel::app {

class HoursSummaryModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void Bind(const SummaryRecordset* recordset);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const SummaryRecordset* recordset_ = nullptr;
};

}  // namespace horavel::app
