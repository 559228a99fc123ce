#pragma once
// CRC-32C (Castagnoli), the checksum of journal headers and commits.

#include <cstddef>
#include <cstdint>

namespace horavel::store {

// Continues `crc` (0 to start) over the bytes.
uint32_t Crc32c(uint32_t crc, const void* data, size_t size);

}  // namespace horavel::store
