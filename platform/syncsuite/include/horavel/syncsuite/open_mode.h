#pragma once
// Open modes of the handheld's databases: bits that may be combined.

#include <cstdint>

namespace horavel::syncsuite::open_mode {

inline constexpr int32_t kRead = 0x80;       // records or resources may be read
inline constexpr int32_t kWrite = 0x40;      // they, and the blocks, may be changed
inline constexpr int32_t kExclusive = 0x20;  // no other opener while this one is open
// Accepted for callers that ask to see private records; the emulated handheld hides no
// record, so every mode sees them all.
inline constexpr int32_t kShowSecret = 0x10;

inline constexpr int32_t kReadWrite = kRead | kWrite;  // 192
inline constexpr int32_t kKnownBits = kRead | kWrite | kExclusive | kShowSecret;

}  // namespace horavel::syncsuite::open_mode
