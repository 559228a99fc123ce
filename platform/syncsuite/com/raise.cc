/*
 * Turns Variant and integer arguments from late-bound callers into the values the handheld layer
 * takes, and raises a type-mismatch or invalid-argument error when they do not fit.
 */
#include "raise.h"

#include <string>

namespace horavel::syncsuite::com_face {

codec::Bytes BytesArgument(const com::Variant& value, std::string_view what) {
    // Empty and Missing both mean no bytes, which the block writers treat as removing the block.
    if (value.IsEmpty() || value.IsMissing()) return {};
    if (value.type() != com::VarType::Bytes) {
        throw com::Exception(
            com::kTypeMismatch, std::string(kSyncSuiteSource),
            "the " + std::string(what) + " is a byte array, not a " + com::TypeName(value.type()));
    }
    const auto bytes = value.bytes();
    return codec::Bytes(bytes.begin(), bytes.end());
}

uint32_t UniqueIdArgument(int32_t value) {
    // Only the sign is checked here: -1 raises kErrorInvalidArgument, while 5 comes back as 5.
    if (value < 0) {
        Raise(SyncSuiteFailure(kErrorInvalidArgument,
                               "the unique id " + std::to_string(value) + " is negative"));
    }
    return static_cast<uint32_t>(value);
}

}  // namespace horavel::syncsuite::com_face
