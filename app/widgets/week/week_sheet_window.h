#pragma once
// frmWeekSheet: a week of the company's entries in one grid (msgWeekSheet), the week moved by
// cmdPrevWeek and cmdNextWeek (Page Up and Page Down in the grid), cmdCopyLastWeek (Ctrl+L), a
// new row
// typed into txtCustomer, txtProject, txtActivity and txtMultiplierCode (F2 looks a code up)
// and added by cmdAddRow, lblCellInfo saying why a cell is read-only, cmdClose and cmdHelp.
// Keyboard first: arrows and Tab move, a digit starts an edit under the hours mask, Enter
// stores it and moves down, Escape takes it back; Enter on a day of several entries closes
// the sheet and shows them in the main window.

#include <cstdint>
#include <optional>

#include "app/rules/clock.h"
#include "app/rules/lookup_service.h"
#include "app/rules/week/week_entries.h"
#include "app/rules/week/week_sheet.h"
#include "app/widgets/help_dialog.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace horavel::app {

class WeekSheetModel;

class WeekSheetWindow final : public HelpDialog {
  public:
    // `firstDayOfWeek` counts 1 Monday to 7 Sunday.
    WeekSheetWindow(store::Databases& databases, MessageService& messages, const Clock& clock,
                    LookupService& lookups, codec::DateTime day, int firstDayOfWeek,
                    QWidget* parent);
    ~WeekSheetWindow() override;

    // The entry to show in the main window, when the sheet closed on a day of several.
    std::optional<uint32_t> chosenEntry() const { return chosen_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void MoveWeek(int weeks);
    void CopyLastWeek();
    void AddRow();
    void LookUp(QLineEdit* box);
    void ShowWeek();
    void ShowCellInfo();
    // Enter on a day cell that takes no typing: a day of several entries closes the sheet.
    bool EnterOnCell();

    store::Databases& databases_;
    MessageService& messages_;
    LookupService& lookups_;
    WeekSheet sheet_;
    WeekEntries entries_;
    WeekSheetModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* week_ = nullptr;
    QLabel* info_ = nullptr;
    QLineEdit* customer_ = nullptr;
    QLineEdit* project_ = nullptr;
    QLineEdit* activity_ = nullptr;
    QLineEdit* multiplier_ = nullptr;
    std::optional<uint32_t> chosen_;
};

}  // namespace horavel::app
