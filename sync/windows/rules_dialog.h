#pragma once
// What both sync windows do alike around their rules: Escape and the title bar's close go to
// the rules (Escape hides, closing cancels), F1 asks for the window's help, the status bar's
// panels 1 to 3 take text, and Hide/Unload end the modal showing.

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <functional>
#include <string>

#include "sync/windows/window_parts.h"

namespace horavel::sync::windows {

template <typename Rules>
class RulesDialog : public QDialog {
  public:
    using QDialog::QDialog;

    // The rules that receive the window's events; nullptr: none.
    void Bind(Rules* rules) { rules_ = rules; }
    // Called with the window's name when the user asks for help (F1 or cmdHelp).
    void SetHelpHandler(std::function<void(const std::string&)> help) { help_ = std::move(help); }

  protected:
    // Accept, Cancel and Help, right-aligned, passing their presses to the rules.
    QHBoxLayout* MakeButtonRow() {
        QPushButton* accept = MakeButton(this, "cmdAccept", "&Accept");
        QPushButton* cancel = MakeButton(this, "cmdCancel", "&Cancel");
        QPushButton* help = MakeButton(this, "cmdHelp", "Help");
        connect(accept, &QPushButton::clicked, this, [this, accept] {
            // Pressed by its access key the button has not taken the focus yet; taking it
            // now lets a box that cleans its text on losing the focus do so first, as a
            // click would.
            accept->setFocus(Qt::ShortcutFocusReason);
            if (rules_ != nullptr) rules_->Accept();
        });
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (rules_ != nullptr) rules_->Cancel();
        });
        connect(help, &QPushButton::clicked, this, [this] { SendF1(this); });
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(accept);
        row->addWidget(cancel);
        row->addWidget(help);
        return row;
    }

    void ShowInPanel(int panel, const std::string& text) {
        if (panel >= 1 && panel <= 3) panels_[panel - 1]->setText(QString::fromStdString(text));
    }
    // Hidden: the window stays loaded. Unloaded: its next showing loads afresh.
    void EndHidden() { QDialog::done(QDialog::Rejected); }
    void EndUnloaded() { QDialog::done(QDialog::Accepted); }

    void reject() override {
        // Escape: the rules decide; without rules the window just goes.
        if (rules_ != nullptr) {
            rules_->Escape();
        } else {
            QDialog::reject();
        }
    }
    void closeEvent(QCloseEvent* event) override {
        // Closing from the title bar unloads the window as Cancel does.
        if (rules_ != nullptr && isVisible()) rules_->Cancel();
        event->accept();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F1) {
            if (help_) help_(objectName().toStdString());
            return;
        }
        QDialog::keyPressEvent(event);
    }

    Rules* rules_ = nullptr;
    std::function<void(const std::string&)> help_;
    QLabel* panels_[3] = {};
};

}  // namespace horavel::sync::windows
