#pragma once
// frmRestoreEntries: the current company's snapshots in lstSnapshots, the chosen one's
// entries in the read-only grid msgSnapshotEntries, and cmdRestore, cmdClose and cmdHelp.
// It renders and forwards; the rules decide.

#include "app/rules/restore_entries.h"
#include "app/widgets/help_dialog.h"

class QListWidget;
class QTableWidget;

namespace horavel::app {

class RestoreEntriesWindow : public HelpDialog {
  public:
    RestoreEntriesWindow(RestoreEntriesRules& rules, const std::string& company, QWidget* parent);

    // True once a restore added entries: the entry list must reload.
    bool restored() const { return restored_; }

  private:
    void ShowChoice(int choice);

    RestoreEntriesRules& rules_;
    QListWidget* snapshots_;
    QTableWidget* grid_;
    bool restored_ = false;
};

}  // namespace horavel::app
