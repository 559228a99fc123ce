#pragma once
// What the "Get Schema" diagnostic shows: the fields of the handheld's "Entry" database, read
// from its application info block during a HotSync, or the reason it cannot be read.

#include <optional>
#include <string>

#include "horavel/com/object_ref.h"

namespace horavel::pellaton {

inline constexpr const char* kNotInHotSyncMessage =
    "COM Sync Suite objects are only active during the HotSync process. Refer to the "
    "COMSyncCompanion.pdf manual for more information on how to create a debug environment.";

struct SchemaReport {
    bool hotSyncRunning = false;
    std::string text;  // one "Field name:NAME type:CODE" line per field, each ended by CR LF
};

// Reads the schema through the Sync Suite's objects; an error of theirs becomes the text.
SchemaReport GetSchemaReport();

// Clears the sort info block of an open record adapter, calling it by name.
void ClearSortInfoBlock(const com::ObjectRef& recordAdapter);

}  // namespace horavel::pellaton
