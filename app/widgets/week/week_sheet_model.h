#pragma once
// The week sheet's grid: one line per row of the sheet and a last line of day totals; the
// codes with their names, seven day columns and the row's total. Typing into a day cell is
// handed to the entry rules (WeekEntries), and the sheet is read again after every change.

#include <QAbstractTableModel>
#include <map>
#include <optional>

#include "app/rules/message_service.h"
#include "app/rules/week/week_entries.h"
#include "app/rules/week/week_sheet.h"

namespace horavel::app {

class WeekSheetModel final : public QAbstractTableModel {
  public:
    enum Column { kCustomer, kProject, kActivity, kMultiplier, kFirstDay, kTotal = kFirstDay + 7 };
    static constexpr int kColumnCount = kTotal + 1;
    // What a day cell allows.
    enum class Cell { kNotADay, kEmpty, kOne, kSeveral, kLocked, kNotStorable };
    static constexpr int kExpenseRole = Qt::UserRole;  // bool: the row holds units

    WeekSheetModel(WeekSheet& sheet, WeekEntries& entries, MessageService& messages,
                   QObject* parent);

    // Reads the sheet again; false after telling the store's error.
    bool Rebuild();
    Cell Kind(const QModelIndex& index) const;
    // The first entry of a day cell, for the main window to show.
    std::optional<uint32_t> FirstEntry(const QModelIndex& index) const;
    // The text that says why a cell cannot be typed into; empty when it can.
    QString Why(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  private:
    bool Guarded(const std::function<void()>& work) const;
    const WeekRow* RowAt(int row) const;
    QString Caption(int column) const;

    WeekSheet& sheet_;
    WeekEntries& entries_;
    MessageService& messages_;
    mutable std::map<uint32_t, bool> locked_;  // by entry id, for the sheet as last read
};

}  // namespace horavel::app
