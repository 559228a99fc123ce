/*
 * Lists the company's snapshots and, for the one chosen, shows the rules' sync note, the entries a
 * restore would add with their checks, and the checked total. Choosing a list row calls Choose on
 * the rules and then ShowOffer, which refreshes every part from the rules. The grid's
 * RestoreCandidatesModel reads the same rules object. The Restore button asks the rules to restore
 * and then shows the offer again, and restored_ records any success for the caller. The
 * connections are made before the first row is selected at the end of the constructor, so the
 * opening snapshot takes the same path as a click.
 */
#include "app/widgets/restore_entries_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/widgets/named_controls.h"
#include "app/widgets/restore_candidates_model.h"
#include "app/widgets/window_size.h"
#include "sync/windows/window_parts.h"

namespace horavel::app {

using sync::windows::MakeButton;

namespace {

// Builds a caption through Caption with no design text; the caller sets the text later.
QLabel* PlainLabel(const char* name, const QString& accessibleName, QWidget* parent) {
    QLabel* label = Caption(name, {}, parent);
    label->setTextFormat(Qt::PlainText);  // codes and texts are shown as they are, never as markup
    label->setAccessibleName(accessibleName);
    return label;
}

// Space checks or unchecks the current entry, whichever of its cells is current (the view
// itself toggles only when the check's own cell is).
class SpaceToggles : public QObject {
  public:
    explicit SpaceToggles(QTableView* grid) : QObject(grid), grid_(grid) {}

    // Any event but a Space key press goes on as usual. Space flips the check of the current row's
    // kCandidateDate cell through the model, and returns true so the view does not flip it a
    // second time when that cell is itself current. With no current cell the row is -1 and the
    // index is invalid, so nothing changes, but the Space is still swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space) {
            return QObject::eventFilter(watched, event);
        }
        QAbstractItemModel* model = grid_->model();
        const QModelIndex check = model->index(grid_->currentIndex().row(), kCandidateDate);
        if (check.isValid()) {
            const bool checked = check.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(check, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        return true;
    }

  private:
    QTableView* grid_;
};

}  // namespace

RestoreEntriesWindow::RestoreEntriesWindow(RestoreEntriesRules& rules, const std::string& company,
                                           QWidget* parent)
    : HelpDialog(parent), rules_(rules) {
    setObjectName("frmRestoreEntries");
    setWindowTitle("Restore Entries");
    QLabel* label = PlainLabel("lblSnapshots", "Snapshots", this);
    label->setText(QString::fromStdString("Snapshots of the entries of company " + company + ":"));
    snapshots_ = Named<QListWidget>("lstSnapshots", this);
    snapshots_->setAccessibleName("Snapshots");
    label->setBuddy(snapshots_);
    // One item per choice, in the rules' order, so a list row is also a choice index; ShowOffer
    // relies on this to relabel the chosen item.
    for (const SnapshotChoice& choice : rules_.choices()) {
        snapshots_->addItem(QString::fromStdString(ChoiceText(choice)));
    }
    sync_ = PlainLabel("lblSnapshotSync", "What the sync did", this);
    sync_->setWordWrap(true);
    QLabel* gridLabel = PlainLabel("lblSnapshotEntries", "Entries to restore", this);
    gridLabel->setText("&Entries this snapshot would add (only the checked ones are restored):");
    grid_ = Named<QTableView>("msgSnapshotEntries", this);
    grid_->setAccessibleName("Entries to restore");
    SetUpRowGrid(grid_);
    model_ = new RestoreCandidatesModel(rules_, grid_);
    grid_->setModel(model_);
    grid_->horizontalHeader()->setStretchLastSection(true);
    gridLabel->setBuddy(grid_);
    total_ = PlainLabel("lblRestoreTotal", "Checked entries", this);

    QPushButton* restore = MakeButton(this, "cmdRestore", "&Restore");
    QPushButton* close = MakeButton(this, "cmdClose", "&Close");
    QPushButton* help = MakeButton(this, "cmdHelp", "Help");
    restore->setAccessibleName("Restore the checked entries");
    close->setAccessibleName("Close");
    help->setAccessibleName("Help");
    // Stays off until a row is current; currentRowChanged passes -1 when none is.
    restore->setEnabled(false);
    connect(snapshots_, &QListWidget::currentRowChanged, this, [this, restore](int row) {
        restore->setEnabled(row >= 0);
        ShowChoice(row);
    });
    grid_->installEventFilter(new SpaceToggles(grid_));
    // Any change of a check reports dataChanged, which refreshes the checked total.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this] { total_->setText(QString::fromStdString(rules_.CheckedText())); });
    // The offer is shown again whether or not the restore succeeded; restored_ only ever turns
    // true.
    connect(restore, &QPushButton::clicked, this, [this] {
        if (rules_.Restore()) restored_ = true;
        ShowOffer();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [this] { sync::windows::SendF1(this); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(total_, 1);
    buttons->addWidget(restore);
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(snapshots_, 1);
    layout->addWidget(sync_);
    layout->addWidget(gridLabel);
    layout->addWidget(grid_, 3);
    layout->addLayout(buttons);
    setTabOrder(snapshots_, grid_);
    setTabOrder(grid_, restore);
    setTabOrder(restore, close);
    setTabOrder(close, help);
    ResizeWithinScreen(this, {900, 600});
    // With no snapshots nothing is chosen: Restore stays disabled, and the sync note and the total
    // stay empty.
    if (!rules_.choices().empty()) snapshots_->setCurrentRow(0);
}

void RestoreEntriesWindow::ShowChoice(int choice) {
    rules_.Choose(choice);
    ShowOffer();
}

void RestoreEntriesWindow::ShowOffer() {
    // -1 means no snapshot is chosen, so no list item is relabelled.
    const int row = rules_.chosen();
    if (row >= 0) {
        // A snapshot found damaged only when its entries were read says so in the list too.
        snapshots_->item(row)->setText(QString::fromStdString(ChoiceText(rules_.choices()[row])));
    }
    sync_->setText(QString::fromStdString(rules_.SyncNote()));
    // The model reloads before the columns are sized, so the widths fit the new rows.
    model_->Reload();
    grid_->resizeColumnsToContents();
    total_->setText(QString::fromStdString(rules_.CheckedText()));
}

}  // namespace horavel::app
