/*
 * Builds the Sync window: four radio buttons for the sync options, a wrapping description label,
 * the button row and the three-panel status bar. Clicks go to the rules by option index, and the
 * rules answer through the view setters below, which rewrite a caption, check an option or replace
 * the description.
 */
#include "sync/windows/sync_options_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "sync/windows/window_parts.h"

namespace horavel::sync {

using windows::MakeButton;

SyncOptionsWindow::SyncOptionsWindow(QWidget* parent) : RulesDialog(parent) {
    setObjectName("frmSyncOptions");
    setWindowTitle("Sync");

    // Options 1 and 2 get their run-time captions from the rules when the window loads.
    const char* designCaptions[4] = {"Full Sync", "Device updates MAS 90", "MAS 90 updates device",
                                     "No Sync"};
    auto* choices = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        options_[i] = new QRadioButton(designCaptions[i], this);
        // Object names run optSyncOption0 to optSyncOption3, matching the index the rules use.
        options_[i]->setObjectName(QString("optSyncOption%1").arg(i));
        // A click passes the button's index 0 to 3 to the rules; with no rules attached it is
        // dropped, though Qt has already checked the button.
        connect(options_[i], &QRadioButton::clicked, this, [this, i] {
            if (rules_ != nullptr) rules_->OptionClicked(i);
        });
        choices->addWidget(options_[i]);
    }

    description_ = new QLabel(this);
    description_->setObjectName("lblSyncOptionDesc");
    description_->setWordWrap(true);
    description_->setMinimumHeight(48);
    description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(description_);
    layout->addLayout(MakeButtonRow());
    layout->addWidget(windows::MakeStatusBar(this, panels_));
    setMinimumWidth(420);
}

void SyncOptionsWindow::SetOptionCaption(int index, const std::string& caption) {
    // Indexes outside 0 to 3 are ignored rather than reading past options_.
    if (index >= 0 && index < 4) options_[index]->setText(QString::fromStdString(caption));
}

// The buttons share this parent and are auto-exclusive, so checking one unchecks the rest.
void SyncOptionsWindow::SetOptionChecked(int index) {
    if (index >= 0 && index < 4) options_[index]->setChecked(true);
}

void SyncOptionsWindow::SetDescription(const std::string& text) {
    // The warning's line break is CR LF; a label breaks on LF.
    QString shown = QString::fromStdString(text);
    // For example "A\r\nB" becomes "A\nB"; a lone CR is left unchanged.
    shown.replace("\r\n", "\n");
    description_->setText(shown);
}

}  // namespace horavel::sync
