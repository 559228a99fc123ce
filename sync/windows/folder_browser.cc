/*
 * Shows a directory-only chooser that starts at the given folder. The dialog is built on the stack
 * for each call, and the chosen path is returned, or nothing when the user cancels.
 */
#include "sync/windows/folder_browser.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include "sync/browse.h"

namespace horavel::sync {

std::optional<std::string> FolderBrowser::ChooseFolder(const std::string& initialFolder) {
    // The QPointer is null once the owner is destroyed, and in that case, or when the owner is
    // hidden, the active window owns the dialog.
    QWidget* owner =
        owner_ != nullptr && owner_->isVisible() ? owner_.data() : QApplication::activeWindow();
    QFileDialog dialog(owner, kBrowseCaption, QString::fromStdString(initialFolder));
    dialog.setObjectName("dlgBrowseForFolder");
    // The dialog must not be the native one, because only Qt's own dialog has a layout that can
    // take the extra labels and children that can be found by name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setWindowTitle(kBrowseCaption);

    auto* prompt = new QLabel(kBrowsePrompt, &dialog);
    prompt->setObjectName("lblBrowsePrompt");
    prompt->setWordWrap(true);
    auto* status = new QLabel(&dialog);
    status->setObjectName("lblBrowseStatus");
    QObject::connect(&dialog, &QFileDialog::currentChanged, status, &QLabel::setText);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, status, &QLabel::setText);
    // If the layout is not a grid, the labels remain children of the dialog but are not placed in
    // it.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(prompt, row, 0, 1, grid->columnCount());
        grid->addWidget(status, row + 1, 0, 1, grid->columnCount());
    }

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    // In directory mode the first selected entry is the chosen folder.
    return chosen.front().toStdString();
}

}  // namespace horavel::sync
