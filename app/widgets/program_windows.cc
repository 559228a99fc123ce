/*
 * Opens each secondary window modally over the active window: the window and its rules live on the
 * stack, are bound together where the window reports to rules, run exec, and the outcome is read
 * from the rules or the window once the loop returns. Every method first checks that Attach has
 * supplied the databases; some also require the company databases open. The remembered look-up-by
 * choice and the list date outlive single windows and are passed in from this object.
 */
#include "app/widgets/program_windows.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include "app/rules/lookup.h"
#include "app/rules/raised_flag.h"
#include "app/widgets/export_entries_window.h"
#include "app/widgets/hours_summary_window.h"
#include "app/widgets/lookup_window.h"
#include "app/widgets/restore_entries_window.h"
#include "app/widgets/transaction_filter_window.h"
#include "app/widgets/week/week_sheet_window.h"

namespace horavel::app {

void ProgramWindows::ShowHoursSummary(const ListFilter& filter) {
    if (databases_ == nullptr || !databases_->companyDatabasesOpen()) return;
    HoursSummaryWindow window(QApplication::activeWindow());
    HoursSummary rules(window, *databases_, messages_);
    window.Bind(&rules);
    // When Build fails the window is never shown.
    if (!rules.Build(filter)) return;
    window.exec();
}

bool ProgramWindows::ShowTransactionFilter(ListFilter& filter) {
    if (databases_ == nullptr || !databases_->companyDatabasesOpen()) return false;
    TransactionFilterWindow window(QApplication::activeWindow());
    TransactionFilter rules(window, *databases_, *this, messages_, filter);
    window.Bind(&rules);
    rules.Load();
    window.exec();
    // Whether the list must run again comes from the rules, not from how the window closed.
    return rules.ListAgain();
}

LookupResult ProgramWindows::ShowLookup(const LookupRequest& request) {
    if (databases_ == nullptr) return {};
    // A kind with no database needs no handle, so 0 stands for none; a kind that names a database
    // whose handle is 0 stops here.
    const LookupKindSpec spec = LookupKindFor(request.title, databases_->options());
    const store::Handle handle = spec.database ? databases_->handle(*spec.database) : 0;
    if (spec.database && handle == 0) {
        messages_.Tell("The " + request.title + " list cannot be shown: its database is not open.",
                       app::Icon::kExclamation);
        return {};
    }
    // Constructed before the window so it outlasts it; it is handed the program's dialog-open
    // flag.
    const RaisedFlag shown(dialogOpen_);
    LookupWindow window(messages_, QApplication::activeWindow());
    // The date is the entry list's last listed date, or today when nothing has been listed yet;
    // lookupBy_ goes in by reference so the chosen look-up-by survives this window.
    Lookup lookup(databases_->store(), handle, spec, request,
                  {databases_->employee().number, databases_->currentCompany(),
                   listDate_.value_or(clock_.Today())},
                  lookupBy_, window);
    window.Bind(&lookup);
    // A store error while opening reports its number and text and returns an empty result without
    // the window ever showing.
    try {
        lookup.Open();
    } catch (const store::StoreError& e) {
        messages_.Tell("Error " + std::to_string(e.number()) + "; " + e.what(),
                       app::Icon::kCritical);
        return {};
    }
    window.exec();
    return lookup.result();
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
    // The suggested file sits in the home folder and is named after the company: company North
    // gives "North entries.csv".
    const QString initial = QDir::home().filePath(
        QString::fromStdString(databases_->currentCompany() + " entries.csv"));
    ExportEntriesWindow window(*databases_, messages_, initial, ChooseExportFile,
                               QApplication::activeWindow());
    window.exec();
}

}  // namespace horavel::app

namespace horavel::app {

std::optional<uint32_t> ProgramWindows::ShowWeekSheet(codec::DateTime day) {
    if (databases_ == nullptr || !databases_->companyDatabasesOpen()) return std::nullopt;
    WeekSheetWindow window(*databases_, messages_, clock_, *this, day,
                           static_cast<int>(QLocale().firstDayOfWeek()),
                           QApplication::activeWindow());
    window.exec();
    return window.chosenEntry();
}

}  // namespace horavel::app
