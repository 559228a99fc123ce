#pragma once
// Writing a company's Options record, the one database of the synchronisation side that the
// desktop program writes.

#include "store/databases.h"

namespace horavel::store {

// Writes the fourteen settings into the first record of the current company's Options
// database (adding one when it is empty), then reloads the program's copy of them from it.
// Uses the open Options handle, or opens and closes the database for the write. Throws
// StoreError when the database cannot be opened, has fewer than fourteen fields, or refuses
// the write.
void WriteOptions(Databases& databases, const OptionSettings& options);

}  // namespace horavel::store
