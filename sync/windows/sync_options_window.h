#pragma once
// frmSyncOptions: the window of the sync-option rules.

#include <QDialog>
#include <functional>

#include "sync/sync_options_rules.h"
#include "sync/sync_options_view.h"

class QLabel;
class QRadioButton;

namespace horavel::sync {

class SyncOptionsWindow : public QDialog, public SyncOptionsView {
  public:
    explicit SyncOptionsWindow(QWidget* parent = nullptr);

    void Bind(SyncOptionsRules* rules) { rules_ = rules; }
    void SetHelpHandler(std::function<void(const std::string&)> help) { help_ = std::move(help); }

    void SetOptionCaption(int index, const std::string& caption) override;
    void SetOptionChecked(int index) override;
    void SetDescription(const std::string& text) override;
    void SetStatusPanel(int panel, const std::string& text) override;
    void Hide() override;
    void Unload() override;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    SyncOptionsRules* rules_ = nullptr;
    std::function<void(const std::string&)> help_;
    QRadioButton* options_[4] = {};
    QLabel* description_ = nullptr;
    QLabel* panels_[3] = {};
};

}  // namespace horavel::sync
