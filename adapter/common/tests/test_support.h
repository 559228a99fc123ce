#pragma once
// Helpers shared by the record format tests.

#include <gtest/gtest.h>

#include <string>

#include "horavel/codec/field_codec.h"
#include "horavel/codec/result.h"

namespace horavel::codec::testing {

inline Bytes Hex(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
    return out;
}

// The error number of a failed result, or 0 when it succeeded.
template <typename R>
int32_t ErrorNumber(const R& result) {
    return result.ok() ? 0 : result.error().number;
}

}  // namespace horavel::codec::testing
