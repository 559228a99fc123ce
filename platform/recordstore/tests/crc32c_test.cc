// The checksum of journal entries and of files whose orders are kept: CRC-32C as published,
// whichever way the machine computes it, and the same taken in pieces as whole.
#include "crc32c.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horavel::store::testing {
namespace {

std::vector<uint8_t> Filled(size_t size, uint8_t first, int step) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(first + step * int(i));
    return bytes;
}

TEST(Crc32cTest, GivesThePublishedValues) {
    const std::string digits = "123456789";
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t crc;
    } cases[] = {
        {"nothing", {}, 0x00000000},
        {"the nine digits", std::vector<uint8_t>(digits.begin(), digits.end()), 0xE3069283},
        {"32 zeros", Filled(32, 0, 0), 0x8A9136AA},
        {"32 bytes 0xFF", Filled(32, 0xFF, 0), 0x62A8AB43},
        {"32 bytes rising from 0", Filled(32, 0, 1), 0x46DD794E},
        {"32 bytes falling from 31", Filled(32, 31, -1), 0x113FDB5C},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crc32c(0, c.bytes.data(), c.bytes.size()), c.crc) << c.what;
}

TEST(Crc32cTest, ContinuingOverPiecesGivesTheWhole) {
    const std::vector<uint8_t> bytes = Filled(301, 7, 13);
    const uint32_t whole = Crc32c(0, bytes.data(), bytes.size());
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        const uint32_t head = Crc32c(0, bytes.data(), cut);
        EXPECT_EQ(Crc32c(head, bytes.data() + cut, bytes.size() - cut), whole) << "cut " << cut;
    }
}

}  // namespace
}  // namespace horavel::store::testing
