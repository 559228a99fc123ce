#pragma once
// The adapters' own errors (1501..1511, source "PalmRecordAdapter") and the platform errors the
// conversions can meet, with the numbers and texts callers have always seen.

#include <string_view>

#include "horavel/codec/result.h"

namespace horavel::codec {

inline constexpr std::string_view kAdapterSource = "PalmRecordAdapter";

namespace errors {

// Adapter errors.
Error DatabaseNotAssigned();                   // 1501 "A database has not been assigned"
Error FieldNumberOutOfRange();                 // 1501 "Field number out of range."
Error InvalidField();                          // 1501 "An Invalid field has been specified"
Error NoDatabaseNameOnOpen();                  // 1502 "No database name"
Error NoDatabaseNameOnCreate();                // 1502 "No database Name"
Error NoCreatorCode();                         // 1503 "No Database Creator Code"
Error NoTypeCode();                            // 1504 "No Database Type"
Error UnsupportedFieldType();                  // 1506 "Unsupported Field Type"
Error UnknownFieldType();                      // 1507 "Unknown Field Type"
Error InvalidRecordIndex();                    // 1508 "Invalid Record Index"
Error NoDataDefinition();                      // 1509 "No Data Definition"
Error RecordNotDeleted(std::string_view key);  // 1000 "Unable to delete record '" key "' !"

// Platform errors; their source is left empty for the adapter to fill in.
Error InvalidArgument();      // 5 "Invalid procedure call or argument"
Error NulInText();            // 5, saying that a String field cannot hold a NUL
Error Overflow();             // 6 "Overflow"
Error SubscriptOutOfRange();  // 9 "Subscript out of range"
Error TypeMismatch();         // 13 "Type mismatch"
Error InvalidUseOfNull();     // 94 "Invalid use of Null"

}  // namespace errors

// Error numbers, for callers that compare them.
enum ErrorNumber : int32_t {
    kRecordNotDeleted = 1000,
    kInvalidArgument = 5,
    kOverflow = 6,
    kSubscriptOutOfRange = 9,
    kTypeMismatch = 13,
    kInvalidUseOfNull = 94,
    kFieldError = 1501,
    kNoDatabaseName = 1502,
    kNoCreatorCode = 1503,
    kNoTypeCode = 1504,
    kUnsupportedFieldType = 1506,
    kUnknownFieldType = 1507,
    kInvalidRecordIndex = 1508,
    kNoDataDefinition = 1509,
    kDatabaseOpenFailed = 1510,
    kRecordNotFound = 1511,
};

}  // namespace horavel::codec
