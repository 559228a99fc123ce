/*
 * Reads and writes unsigned integers of 2, 3, 4 and 8 bytes, most significant byte first, with
 * wider forms built from narrower ones, so 4 bytes are one byte plus three.
 */
#pragma once
// Big-endian numbers in byte arrays; callers check the bounds before reading.

#include <cstddef>
#include <cstdint>

namespace horavel::pdb {

inline uint16_t Get16(const uint8_t* p) {
    // Example: bytes 0x12 0x34 give 0x1234.
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline uint32_t Get24(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}
inline uint32_t Get32(const uint8_t* p) {
    // The cast comes before the shift, because a byte shifted by 24 as int could reach the sign
    // bit.
    return static_cast<uint32_t>(p[0]) << 24 | Get24(p + 1);
}
inline uint64_t Get64(const uint8_t* p) {
    return static_cast<uint64_t>(Get32(p)) << 32 | Get32(p + 4);
}

inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
// Only the low 24 bits of v are written; a higher byte is dropped.
inline void Put24(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 16);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v);
}
inline void Put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    Put24(p + 1, v);
}
inline void Put64(uint8_t* p, uint64_t v) {
    Put32(p, static_cast<uint32_t>(v >> 32));
    Put32(p + 4, static_cast<uint32_t>(v));
}

}  // namespace horavel::pdb
