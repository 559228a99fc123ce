/*
 * Builds the export dialog: a file box with a Browse button that fills it from the chooser passed
 * in, plus Export, Cancel and Help buttons. Export hands the trimmed path to ExportEntries
 * together with the databases and the message service. The dialog closes as accepted only when
 * that call returns true. An empty path gets a warning and no export is attempted.
 */
#include "app/widgets/export_entries_window.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/widgets/window_size.h"
#include "sync/windows/window_parts.h"

namespace horavel::app {

using sync::windows::MakeButton;

QString ChooseExportFile(QWidget* parent, const QString& initial) {
    return QFileDialog::getSaveFileName(parent, "Export Entries", initial,
                                        "CSV files (*.csv);;All files (*)", nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

ExportEntriesWindow::ExportEntriesWindow(store::Databases& databases, MessageService& messages,
                                         const QString& initialFile, FileChooser chooser,
                                         QWidget* parent)
    : HelpDialog(parent), databases_(databases), messages_(messages) {
    setObjectName("frmExportEntries");
    setWindowTitle("Export Entries");
    auto* label = new QLabel("&File", this);
    label->setObjectName("lblExportFile");
    file_ = new QLineEdit(initialFile, this);
    file_->setObjectName("txtExportFile");
    label->setBuddy(file_);
    QPushButton* browse = MakeButton(this, "cmdBrowse", "&Browse...");
    QPushButton* exportButton = MakeButton(this, "cmdExport", "&Export");
    QPushButton* cancel = MakeButton(this, "cmdCancel", "&Cancel");
    QPushButton* help = MakeButton(this, "cmdHelp", "Help");
    // As the default button, Export is pressed by Return while the file box has the focus.
    exportButton->setDefault(true);

    // The chooser is moved into the lambda, which the connection keeps alive. An empty answer
    // means the chooser was cancelled and leaves the box as it was.
    connect(browse, &QPushButton::clicked, this, [this, chooser = std::move(chooser)] {
        const QString chosen = chooser(this, file_->text());
        if (!chosen.isEmpty()) file_->setText(chosen);
    });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        // Because the text is trimmed, a box holding only spaces counts as empty and gets the
        // warning.
        const std::string path = file_->text().trimmed().toStdString();
        if (path.empty()) {
            messages_.Tell("Please choose the file to export to.", Icon::kExclamation);
            return;
        }
        // When ExportEntries returns false the dialog stays open with the path as typed, so it can
        // be changed and tried again.
        if (ExportEntries(databases_, messages_, path)) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { sync::windows::SendF1(this); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(file_, 0, 1);
    grid->addWidget(browse, 0, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    // The button row spans all three grid columns, and its leading stretch pushes the buttons to
    // the right.
    grid->addLayout(buttons, 1, 0, 1, 3);
    ResizeWithinScreen(this, {560, 120});
}

}  // namespace horavel::app
