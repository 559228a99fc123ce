#pragma once
// The handheld's database manager: open, create and delete databases by name.
//
// Every call refuses with kErrorNotInHotSync outside a HotSync (sync_state.h). Names are
// UTF-8 at this interface and Windows-1252 on the handheld: 1 to 31 bytes there, no NUL; a
// name is stored under an escaped file name (device_layout.h), so any name is safe. Creator
// and type codes are four characters. A missing database is kErrorNotFound (0x80042010).

#include <cstdint>
#include <string>
#include <string_view>

#include "horavel/syncsuite/errors.h"
#include "horavel/syncsuite/open_mode.h"
#include "horavel/syncsuite/record_database.h"
#include "horavel/syncsuite/resource_database.h"

namespace horavel::syncsuite {

struct NewDatabase {
    std::string name;
    std::string creator;     // four characters
    std::string type;        // four characters
    int32_t flags = 0;       // the database attribute word, 0..0xFFFF
    int32_t version = 0;     // 0..0xFFFF
    int32_t cardNumber = 0;  // the handheld has one card, number 0
};

// `mode` combines open_mode bits and holds kRead or kWrite. An exclusive open fails with
// kErrorDatabaseInUse while anyone else has the database open, and keeps others out.
Result<RecordDatabase> OpenRecordDatabase(std::string_view name, int32_t mode);
Result<ResourceDatabase> OpenResourceDatabase(std::string_view name, int32_t mode);

// Creates an empty database, on disk before it returns, and opens it with `mode`. A name
// already taken (by either kind) is kErrorAlreadyExists. The resource attribute (0x0001) is
// what makes a resource database: CreateResourceDatabase sets it, CreateRecordDatabase
// refuses it.
Result<RecordDatabase> CreateRecordDatabase(const NewDatabase& database, int32_t mode);
Result<ResourceDatabase> CreateResourceDatabase(const NewDatabase& database, int32_t mode);

// Removes the database of either kind. Adapters still open on it fail with kErrorNotFound
// from then on; one holding it exclusively makes the delete fail with kErrorDatabaseInUse.
Status DeleteDatabase(std::string_view name);

}  // namespace horavel::syncsuite
