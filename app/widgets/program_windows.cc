#include "app/widgets/program_windows.h"

#include <QApplication>

#include "app/widgets/hours_summary_window.h"
#include "app/widgets/transaction_filter_window.h"

namespace horavel::app {

void ProgramWindows::ShowHoursSummary(const ListFilter& filter) {
    if (databases_ == nullptr || !databases_->companyDatabasesOpen()) return;
    HoursSummaryWindow window(QApplication::activeWindow());
    HoursSummary rules(window, *databases_, messages_);
    window.Bind(&rules);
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
    return rules.ListAgain();
}

LookupResult ProgramWindows::ShowLookup(const LookupRequest&) {
    return {};
}

}  // namespace horavel::app
