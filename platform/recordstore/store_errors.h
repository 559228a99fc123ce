#pragma once
// The record store's own error numbers, as StoreError and LastStatus carry them. The
// conversions' numbers (13 type mismatch, 6 overflow...) pass through unchanged.

#include <cstdint>
#include <string>

#include "horavel/codec/result.h"

namespace horavel::store {

enum StoreErrorNumber : int32_t {
    kErrorNoCurrentRecord = 3001,    // nothing to read, edit or delete at the cursor
    kErrorNothingPending = 3002,     // WriteRecord/SetField/UpdateRecord without Add/Edit
    kErrorFieldOutOfRange = 3003,    // a field number the table does not have
    kErrorDatabaseFull = 3004,       // 65,535 records
    kErrorNoTable = 3005,            // the database has no table definition yet
    kErrorTableExists = 3006,        // CreateTable on a database that has one
    kErrorBadDefinition = 3007,      // a table definition or order list that does not parse
    kErrorStructureMismatch = 3008,  // a record structure that does not fit the table
    kErrorDamagedDatabase = 3010,    // the database file cannot be read as a database
    kErrorDamagedJournal = 3011,     // the journal beside it cannot be read
    kErrorFileSystem = 3012,         // a read, write, sync or rename failed
    kErrorUnknownHandle = 3013,
    kErrorInvalidName = 3014,  // a path that leaves its folder
};

inline codec::Error StoreFailure(int32_t number, std::string description) {
    return codec::Error{number, "RecordStore", std::move(description)};
}

}  // namespace horavel::store
