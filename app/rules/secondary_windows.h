#pragma once
// The main window's commands whose windows and routines live elsewhere: configuration, sync
// options, the synchronisation itself, the hours summary, the transaction filter and the
// lookup window.

#include <cstdint>
#include <optional>
#include <string>

#include "app/rules/entry_list_fill.h"
#include "app/rules/lookup_service.h"
#include "horavel/codec/values.h"

namespace horavel::app {

class SecondaryWindows : public LookupService {
  public:
    virtual void ShowConfiguration() = 0;
    virtual void ShowSyncOptions() = 0;
    // Runs the accounting system's synchronisation over the data folder and waits for it.
    virtual void RunSynchronisation(const std::string& dataFolder) = 0;
    // The hours summary of the entries the list's filter lets through.
    virtual void ShowHoursSummary(const ListFilter& filter) = 0;
    // Lets the user change the filter; true when the list must be listed again (false after
    // a Cancel without a Clear).
    virtual bool ShowTransactionFilter(ListFilter& filter) = 0;
    // Utilities > "Restore Entries...": true when entries were restored (the list reloads).
    virtual bool ShowRestoreEntries() = 0;
    // Utilities > "Export Entries...".
    virtual void ShowExportEntries() = 0;
    // Utilities > "Week Sheet..." over the week of `day`. The entry to show in the list when
    // the sheet was closed on a day of several entries; nothing otherwise.
    virtual std::optional<uint32_t> ShowWeekSheet(codec::DateTime /*day*/) { return std::nullopt; }
    // A company was shown in the main window: what the lookup remembers between its windows
    // (the look-up-by choice of each kind) belonged to the previous one and is forgotten.
    virtual void CompanyShown() {}
    // The entry list was listed on `date`, the program's current date, which the lookup shows.
    virtual void ListDated(codec::DateTime /*date*/) {}
};

// Stands in until those windows are built: each command does nothing and changes nothing;
// the filter reports itself cancelled, so the list is not reloaded a second time, and a
// lookup is cancelled at once.
class AbsentSecondaryWindows : public SecondaryWindows {
  public:
    void ShowConfiguration() override {}
    void ShowSyncOptions() override {}
    void RunSynchronisation(const std::string&) override {}
    void ShowHoursSummary(const ListFilter&) override {}
    bool ShowTransactionFilter(ListFilter&) override { return false; }
    bool ShowRestoreEntries() override { return false; }
    void ShowExportEntries() override {}
    LookupResult ShowLookup(const LookupRequest&) override { return {}; }
};

}  // namespace horavel::app
