#pragma once
// frmConfigure: the window of the configuration rules. It only shows what the rules say and
// passes the user's actions on.

#include <QDialog>
#include <functional>

#include "sync/configure_rules.h"
#include "sync/configure_view.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace horavel::sync {

class ConfigureWindow : public QDialog, public ConfigureView {
  public:
    explicit ConfigureWindow(QWidget* parent = nullptr);

    // The rules that receive the window's events; nullptr: none.
    void Bind(ConfigureRules* rules) { rules_ = rules; }
    // Called with the window's name when the user asks for help (F1 or cmdHelp).
    void SetHelpHandler(std::function<void(const std::string&)> help) { help_ = std::move(help); }

    std::string Text(std::string_view control) override;
    void SetText(std::string_view control, const std::string& text) override;
    void SetEnabled(std::string_view control, bool enabled) override;
    void SetLook(std::string_view control, Look look) override;
    void SetKindChecked(int index) override;
    void SetFocus(std::string_view control) override;
    void SetStatusPanel(int panel, const std::string& text) override;
    void Hide() override;
    void Unload() override;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* Control(std::string_view name) const;

    ConfigureRules* rules_ = nullptr;
    std::function<void(const std::string&)> help_;
    QLineEdit* path_ = nullptr;
    QRadioButton* kinds_[2] = {};
    QLabel* panels_[3] = {};
};

}  // namespace horavel::sync
