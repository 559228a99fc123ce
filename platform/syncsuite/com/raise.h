#pragma once
// How the late-binding face hands the handheld's errors to its callers: as raised errors with
// the same number, source and description.

#include <string_view>

#include "horavel/codec/field_codec.h"
#include "horavel/com/error.h"
#include "horavel/com/variant.h"
#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite::com_face {

[[noreturn]] inline void Raise(const Error& error) {
    throw com::Exception(error.number, error.source, error.description);
}

inline void RaiseIfFailed(const Status& status) {
    if (!status) Raise(status.error());
}

template <typename T>
T ValueOrRaise(Result<T> result) {
    if (!result) Raise(result.error());
    return std::move(result).value();
}

// A block or a record's bytes as callers pass them: a byte array, or Empty for none.
codec::Bytes BytesArgument(const com::Variant& value, std::string_view what);

// A unique id or index as the handheld takes it: 0..0xFFFFFF.
uint32_t UniqueIdArgument(int32_t value);

}  // namespace horavel::syncsuite::com_face
