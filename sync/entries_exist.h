#pragma once
// Before a synchronisation: records in the global options whether any company on this
// computer has entries, for the synchronisation program to read.

#include "store/databases.h"
#include "sync/seams.h"

namespace horavel::sync {

inline constexpr const char* kEntriesUnknownMessage =
    "Unable to determine if entries exist. Sync unsuccessful.";

// Sets `Entries_Exist` of the global options record to "Y" when any company's entries
// database holds a record, else "N". Without a company list nothing is written and the
// synchronisation goes on (true). A company whose entries database cannot be opened, or whose
// code would leave the data folder, counts as having none. Any store failure is reported and
// stops the synchronisation (false); the databases it opened are closed again either way.
bool RecordEntriesExist(store::Databases& databases, SyncMessages& messages);

}  // namespace horavel::sync
