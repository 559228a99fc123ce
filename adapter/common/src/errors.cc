/*
 * Builds each adapter and platform error as a fresh Error value with its fixed number and text;
 * adapter errors carry the adapter source name, platform errors an empty source for the adapter to
 * fill in.
 */
#include "horavel/codec/errors.h"

namespace horavel::codec::errors {
namespace {

Error Adapter(int32_t number, std::string_view text) {
    return Error{number, std::string(kAdapterSource), std::string(text)};
}

Error Platform(int32_t number, std::string_view text) {
    return Error{number, std::string(), std::string(text)};
}

}  // namespace

// Three distinct field errors share number 1501, so callers telling them apart must compare the
// description.
Error DatabaseNotAssigned() {
    return Adapter(kFieldError, "A database has not been assigned");
}
Error FieldNumberOutOfRange() {
    return Adapter(kFieldError, "Field number out of range.");
}
Error InvalidField() {
    return Adapter(kFieldError, "An Invalid field has been specified");
}
// The open and create variants differ only in the case of "Name", which callers comparing texts
// may rely on.
Error NoDatabaseNameOnOpen() {
    return Adapter(kNoDatabaseName, "No database name");
}
Error NoDatabaseNameOnCreate() {
    return Adapter(kNoDatabaseName, "No database Name");
}
Error NoCreatorCode() {
    return Adapter(kNoCreatorCode, "No Database Creator Code");
}
Error NoTypeCode() {
    return Adapter(kNoTypeCode, "No Database Type");
}
Error UnsupportedFieldType() {
    return Adapter(kUnsupportedFieldType, "Unsupported Field Type");
}
Error UnknownFieldType() {
    return Adapter(kUnknownFieldType, "Unknown Field Type");
}
Error InvalidRecordIndex() {
    return Adapter(kInvalidRecordIndex, "Invalid Record Index");
}
Error NoDataDefinition() {
    return Adapter(kNoDataDefinition, "No Data Definition");
}

// The key is inserted as given between quotes, so an empty key gives "Unable to delete record ''
// !".
Error RecordNotDeleted(std::string_view key) {
    return Adapter(kRecordNotDeleted, "Unable to delete record '" + std::string(key) + "' !");
}

Error InvalidArgument() {
    return Platform(kInvalidArgument, "Invalid procedure call or argument");
}
// Same number 5 as InvalidArgument, with the generic text extended so the NUL cause stays visible.
Error NulInText() {
    return Platform(kInvalidArgument,
                    "Invalid procedure call or argument: a String field cannot hold a NUL "
                    "character");
}
Error Overflow() {
    return Platform(kOverflow, "Overflow");
}
Error SubscriptOutOfRange() {
    return Platform(kSubscriptOutOfRange, "Subscript out of range");
}
Error TypeMismatch() {
    return Platform(kTypeMismatch, "Type mismatch");
}
Error InvalidUseOfNull() {
    return Platform(kInvalidUseOfNull, "Invalid use of Null");
}

}  // namespace horavel::codec::errors
