#include "app/widgets/restore_entries_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/widgets/window_size.h"
#include "sync/windows/window_parts.h"

namespace horavel::app {

using sync::windows::MakeButton;

RestoreEntriesWindow::RestoreEntriesWindow(RestoreEntriesRules& rules, const std::string& company,
                                           QWidget* parent)
    : HelpDialog(parent), rules_(rules) {
    setObjectName("frmRestoreEntries");
    setWindowTitle("Restore Entries");
    auto* label = new QLabel(
        QString::fromStdString("Snapshots of the entries of company " + company + ":"), this);
    label->setObjectName("lblSnapshots");
    label->setTextFormat(Qt::PlainText);  // a company code is shown as it is, never as markup
    snapshots_ = new QListWidget(this);
    snapshots_->setObjectName("lstSnapshots");
    for (const SnapshotChoice& choice : rules_.choices()) {
        snapshots_->addItem(QString::fromStdString(ChoiceText(choice)));
    }
    grid_ = new QTableWidget(this);
    grid_->setObjectName("msgSnapshotEntries");
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    const EntryText captions = rules_.Captions();
    grid_->setColumnCount(static_cast<int>(captions.size()));
    QStringList headers;
    for (const std::string& caption : captions) headers << QString::fromStdString(caption);
    grid_->setHorizontalHeaderLabels(headers);

    QPushButton* restore = MakeButton(this, "cmdRestore", "&Restore");
    QPushButton* close = MakeButton(this, "cmdClose", "&Close");
    QPushButton* help = MakeButton(this, "cmdHelp", "Help");
    restore->setEnabled(false);
    connect(snapshots_, &QListWidget::currentRowChanged, this, [this, restore](int row) {
        restore->setEnabled(row >= 0);
        ShowChoice(row);
    });
    connect(restore, &QPushButton::clicked, this, [this] {
        if (rules_.Restore(snapshots_->currentRow())) restored_ = true;
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [this] { sync::windows::SendF1(this); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restore);
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(snapshots_, 1);
    layout->addWidget(grid_, 3);
    layout->addLayout(buttons);
    ResizeWithinScreen(this, {860, 560});
    if (!rules_.choices().empty()) snapshots_->setCurrentRow(0);
}

void RestoreEntriesWindow::ShowChoice(int choice) {
    const std::vector<EntryText> rows = rules_.Rows(choice);
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            grid_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows[r][c])));
        }
    }
    grid_->resizeColumnsToContents();
}

}  // namespace horavel::app
