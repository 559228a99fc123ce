#include "app/widgets/program_windows.h"

#include <QApplication>
#include <QDir>

#include "app/widgets/export_entries_window.h"
#include "app/widgets/restore_entries_window.h"

namespace horavel::app {

void ProgramWindows::ShowHoursSummary() {}

bool ProgramWindows::ShowTransactionFilter(ListFilter&) {
    return false;
}

LookupResult ProgramWindows::ShowLookup(const LookupRequest&) {
    return {};
}

bool ProgramWindows::ShowRestoreEntries() {
    if (databases_ == nullptr) return false;
    RestoreEntriesRules rules(*databases_, messages_);
    RestoreEntriesWindow window(rules, databases_->currentCompany(), QApplication::activeWindow());
    window.exec();
    return window.restored();
}

void ProgramWindows::ShowExportEntries() {
    if (databases_ == nullptr) return;
    const QString initial = QDir::home().filePath(
        QString::fromStdString(databases_->currentCompany() + " entries.csv"));
    ExportEntriesWindow window(*databases_, messages_, initial, ChooseExportFile,
                               QApplication::activeWindow());
    window.exec();
}

}  // namespace horavel::app
