/*
 * Declares ConfigureWindow, the Qt dialog behind the ConfigureView interface. RulesDialog supplies
 * its button row, its status panels and the endings used for Hide and Unload, and ConfigureRules
 * drives it through the control names.
 */
#pragma once
// frmConfigure: the window of the configuration rules. It only shows what the rules say and
// passes the user's actions on.

#include "sync/configure_rules.h"
#include "sync/configure_view.h"
#include "sync/windows/rules_dialog.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace horavel::sync {

class ConfigureWindow : public windows::RulesDialog<ConfigureRules>, public ConfigureView {
  public:
    explicit ConfigureWindow(QWidget* parent = nullptr);

    std::string Text(std::string_view control) override;
    void SetText(std::string_view control, const std::string& text) override;
    void SetEnabled(std::string_view control, bool enabled) override;
    void SetLook(std::string_view control, Look look) override;
    void SetKindChecked(int index) override;
    void SetFocus(std::string_view control) override;
    void SetStatusPanel(int panel, const std::string& text) override { ShowInPanel(panel, text); }
    void Hide() override { EndHidden(); }
    void Unload() override { EndUnloaded(); }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* Control(std::string_view name) const;

    // Kept apart because its focus changes go to the rules.
    QLineEdit* path_ = nullptr;
    // Index 0 is MAS 90 and index 1 is MAS 200, the same order SetKindChecked uses.
    QRadioButton* kinds_[2] = {};
};

}  // namespace horavel::sync
