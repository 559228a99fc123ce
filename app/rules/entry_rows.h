#pragma once
// One entry as text for the windows and files that show whole entries: a snapshot's grid and
// the exported file. Codes stay beside the names they stand for; numbers use "." and no
// grouping, with the entry list's decimals and more where the value has them.

#include <string>
#include <vector>

#include "app/rules/entry_names.h"

namespace horavel::app {

enum EntryField : int {
    kEntryDate = 0,
    kEntryCustomer,
    kEntryCustomerName,
    kEntryProject,
    kEntryProjectName,
    kEntryActivity,
    kEntryActivityName,
    kEntryKind,
    kEntryBillingStatus,
    kEntryHours,
    kEntryRate,
    kEntryAmount,
    kEntryDescription,
    kEntryFieldCount,
};

using EntryText = std::vector<std::string>;  // kEntryFieldCount texts

// The captions, with the company's words for customer, project and activity.
EntryText EntryCaptions(const store::OptionSettings& options);

// "Billable", "No Charge", "Do Not Bill"; empty for no status; any other code as it stands.
std::string BillingStatusCaption(const std::string& code);

using DateFormat = std::string (*)(codec::DateTime);

// The entry's texts, its date in the given form. Rate and amount of a time entry are empty
// when the entry list would not show them to this employee either.
EntryText EntryTexts(const store::EntryRecord& entry, const EntryNames& names, bool showsTimeRates,
                     DateFormat date);

// The texts of these entries, named from the open company's reference databases.
std::vector<EntryText> EntryTextsOf(store::Databases& databases,
                                    const std::vector<store::EntryRecord>& entries,
                                    DateFormat date);

// Every entry of the open company's entries database, in its order; throws StoreError when
// the store fails.
std::vector<store::EntryRecord> AllEntries(store::Databases& databases);

// "2024-03-05"
std::string FormatIsoDate(codec::DateTime date);

}  // namespace horavel::app
