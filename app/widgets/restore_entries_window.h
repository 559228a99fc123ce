#pragma once
// frmRestoreEntries: the current company's snapshots in lstSnapshots; for the chosen one, what
// its synchronisation was about to do in lblSnapshotSync, the entries a restore would add in
// msgSnapshotEntries, each with its check, and how many are checked with their hours in
// lblRestoreTotal; cmdRestore adds the checked ones, cmdClose and cmdHelp. It renders and
// forwards; the rules decide.

#include "app/rules/restore_entries.h"
#include "app/widgets/help_dialog.h"

class QLabel;
class QListWidget;
class QTableView;

namespace horavel::app {

class RestoreCandidatesModel;

class RestoreEntriesWindow : public HelpDialog {
  public:
    RestoreEntriesWindow(RestoreEntriesRules& rules, const std::string& company, QWidget* parent);

    // True once a restore added entries: the entry list must reload.
    bool restored() const { return restored_; }

  private:
    void ShowChoice(int choice);
    // The chosen snapshot as the rules now offer it.
    void ShowOffer();

    RestoreEntriesRules& rules_;
    QListWidget* snapshots_;
    QLabel* sync_;
    QTableView* grid_;
    RestoreCandidatesModel* model_;
    QLabel* total_;
    bool restored_ = false;
};

}  // namespace horavel::app
