#pragma once
// The Restore window's grid model: adapts the entries a restore would add, owned by the
// rules, to the table view; the first column carries each entry's check, which it hands to
// the rules.

#include <QAbstractTableModel>

#include "app/rules/restore_entries.h"

namespace horavel::app {

class RestoreCandidatesModel : public QAbstractTableModel {
  public:
    RestoreCandidatesModel(RestoreEntriesRules& rules, QObject* parent);

    // The rules offered other entries: shows them afresh.
    void Reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    RestoreEntriesRules& rules_;
    CandidateText captions_;
};

}  // namespace horavel::app
