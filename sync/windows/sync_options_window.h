/*
 * Joins the generic rules dialog, typed on SyncOptionsRules, with the SyncOptionsView interface
 * the rules drive; each view call maps onto a widget or onto the dialog's panel and closing
 * helpers.
 */
#pragma once
// frmSyncOptions: the window of the sync-option rules.

#include "sync/sync_options_rules.h"
#include "sync/sync_options_view.h"
#include "sync/windows/rules_dialog.h"

class QLabel;
class QRadioButton;

namespace horavel::sync {

class SyncOptionsWindow : public windows::RulesDialog<SyncOptionsRules>, public SyncOptionsView {
  public:
    explicit SyncOptionsWindow(QWidget* parent = nullptr);

    void SetOptionCaption(int index, const std::string& caption) override;
    void SetOptionChecked(int index) override;
    void SetDescription(const std::string& text) override;
    void SetStatusPanel(int panel, const std::string& text) override { ShowInPanel(panel, text); }
    void Hide() override { EndHidden(); }
    void Unload() override { EndUnloaded(); }

  private:
    // Null until the constructor fills all four; the array index is the option number the rules
    // use.
    QRadioButton* options_[4] = {};
    QLabel* description_ = nullptr;
};

}  // namespace horavel::sync
