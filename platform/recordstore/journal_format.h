#pragma once
// The journal beside a database file: the commits made since the file was last rewritten.
//
//   header (32 bytes) | commit | commit | ... | zero bytes to the end of the file
//
// Header: "HVJOURN1", the generation (the database file's modification number that the
// commits continue from, 4 bytes), reserved zeros, and a CRC-32C of its first 28 bytes.
// Commit: payload length (4), sequence number (4, counting from 1 within a generation),
// CRC-32C (4) over the generation, length, sequence and payload; then the payload, padded
// with zeros to a multiple of 8 bytes. A commit header of zeros marks the end of the log:
// the file is grown in zeroed steps ahead of the commits. All numbers are big-endian.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace horavel::store::journal {

inline constexpr std::string_view kMagic = "HVJOURN1";
inline constexpr size_t kMagicOffset = 0;
inline constexpr size_t kGenerationOffset = 8;
inline constexpr size_t kHeaderCrcOffset = 28;
inline constexpr size_t kHeaderSize = 32;

inline constexpr size_t kCommitLengthOffset = 0;
inline constexpr size_t kCommitSequenceOffset = 4;
inline constexpr size_t kCommitCrcOffset = 8;
inline constexpr size_t kCommitHeaderSize = 12;
inline constexpr size_t kCommitAlignment = 8;
inline constexpr size_t kMaxPayload = 1u << 24;  // far beyond any record of a PDB file

// Payload: kind (1 byte), then per kind:
//   put:    unique id (4), attribute byte (1), the record's bytes
//   delete: unique id (4)
//   table:  the schema block (the file's new AppInfo block)
enum CommitKind : uint8_t { kPut = 1, kDelete = 2, kTable = 3 };
inline constexpr size_t kPutPrefix = 6;
inline constexpr size_t kDeleteSize = 5;

// The file grows in steps of this many zero bytes, so that a synced commit rewrites data
// blocks that already exist instead of allocating new ones.
inline constexpr size_t kGrowthStep = 64 * 1024;

inline constexpr size_t PaddedCommitSize(size_t payload) {
    return (kCommitHeaderSize + payload + kCommitAlignment - 1) / kCommitAlignment *
           kCommitAlignment;
}

}  // namespace horavel::store::journal
