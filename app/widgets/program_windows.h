#pragma once
// Every window the main window opens besides itself: the sync windows, and the hours summary,
// the transaction filter and the lookup window, each shown modally over the program's
// databases.

#include <optional>

#include "app/rules/clock.h"
#include "app/rules/lookup_kinds.h"
#include "app/widgets/sync_windows.h"

namespace horavel::app {

class ProgramWindows final : public SyncWindows {
  public:
    ProgramWindows(MessageService& messages, const Clock& clock)
        : SyncWindows(messages), clock_(clock), messages_(messages) {}

    // The windows need the program's databases and flags, which exist only once the program
    // that holds this object does.
    void Attach(store::Databases& databases, bool& dialogOpen) {
        SyncWindows::Attach(databases, dialogOpen);
        databases_ = &databases;
        dialogOpen_ = &dialogOpen;
    }

    void ShowHoursSummary(const ListFilter& filter) override;
    bool ShowTransactionFilter(ListFilter& filter) override;
    LookupResult ShowLookup(const LookupRequest& request) override;
    bool ShowRestoreEntries() override;
    void ShowExportEntries() override;
    std::optional<uint32_t> ShowWeekSheet(codec::DateTime day) override;
    void CompanyShown() override { lookupBy_ = {}; }
    void ListDated(codec::DateTime date) override { listDate_ = date; }

  private:
    const Clock& clock_;
    store::Databases* databases_ = nullptr;
    bool* dialogOpen_ = nullptr;
    MessageService& messages_;
    // The lookup's look-up-by choice per kind outlives each lookup window, for one company.
    RememberedLookupBy lookupBy_;
    // The program's current date, the entry list's; today's until the list is first listed.
    std::optional<codec::DateTime> listDate_;
};

}  // namespace horavel::app
