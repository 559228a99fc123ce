#pragma once
// frmTransFilter, the transaction filter: a customer, project and activity box, each with its
// lookup button and the name of its code, and OK, Cancel, Clear and Help. It renders what its
// rules tell it and forwards every event to them.

#include <QDialog>
#include <QPointer>

#include "app/rules/transaction_filter.h"

namespace horavel::app {

class TransactionFilterWindow : public QDialog, public TransactionFilterView {
  public:
    explicit TransactionFilterWindow(QWidget* parent = nullptr);

    void Bind(TransactionFilter* rules) { rules_ = rules; }

    // TransactionFilterView
    void SetText(std::string_view control, const std::string& text) override;
    std::string Text(std::string_view control) const override;
    void SetEnabled(std::string_view control, bool enabled) override;
    void Focus(std::string_view control) override;
    void FocusNext() override;
    void SelectAll(std::string_view control) override;
    void Close() override;

    // The help window opened by F1, while it is up.
    QWidget* helpWindow() const { return help_; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OpenHelp();

    TransactionFilter* rules_ = nullptr;
    QPointer<QWidget> help_;
};

}  // namespace horavel::app
