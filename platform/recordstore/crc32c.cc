#include "crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace horavel::store {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

// Both take and give the register form (the CRC inverted).
uint32_t ByTable(uint32_t c, const uint8_t* p, size_t size) {
    for (size_t i = 0; i < size; ++i) c = kTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c;
}

#if defined(__x86_64__)
// The processor's own CRC-32C instruction: the same polynomial, eight bytes a step. The
// checksum of a whole database file is taken while orders are kept for it, and there the
// table's byte a step would cost as much as sorting.
__attribute__((target("sse4.2"))) uint32_t ByInstruction(uint32_t c, const uint8_t* p,
                                                         size_t size) {
    uint64_t wide = c;
    for (; size >= 8; p += 8, size -= 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        wide = _mm_crc32_u64(wide, word);
    }
    c = static_cast<uint32_t>(wide);
    for (; size > 0; ++p, --size) c = _mm_crc32_u8(c, *p);
    return c;
}
#endif

}  // namespace

uint32_t Crc32c(uint32_t crc, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
#if defined(__x86_64__)
    static const bool instruction = __builtin_cpu_supports("sse4.2");
    if (instruction) return ~ByInstruction(~crc, p, size);
#endif
    return ~ByTable(~crc, p, size);
}

}  // namespace horavel::store
