#pragma once
// The handheld database file (PDB, and PRC for resource databases): one header that both the
// reader and the writer include. Every number is big-endian.
//
//   header (78 bytes) | entry list | 2 zero bytes | AppInfo block | SortInfo block | data
//
// The entry list has one entry per record (8 bytes) or per resource (10 bytes). A record's
// data runs from its offset to the next record's offset (the last one to the end of the
// file); the AppInfo block runs to the SortInfo block, or to the first record.

#include <cstddef>
#include <cstdint>

namespace horavel::pdb {

// Header fields: offset and size.
inline constexpr size_t kNameOffset = 0;
inline constexpr size_t kNameSize = 32;                  // 0-terminated, so at most 31 characters
inline constexpr size_t kAttributesOffset = 32;          // 2 bytes
inline constexpr size_t kVersionOffset = 34;             // 2 bytes
inline constexpr size_t kCreationDateOffset = 36;        // 4 bytes, seconds since 1904
inline constexpr size_t kModificationDateOffset = 40;    // 4 bytes
inline constexpr size_t kBackupDateOffset = 44;          // 4 bytes
inline constexpr size_t kModificationNumberOffset = 48;  // 4 bytes
inline constexpr size_t kAppInfoOffset = 52;             // 4 bytes, 0: no AppInfo block
inline constexpr size_t kSortInfoOffset = 56;            // 4 bytes, 0: no SortInfo block
inline constexpr size_t kTypeOffset = 60;                // 4 characters
inline constexpr size_t kCreatorOffset = 64;             // 4 characters
inline constexpr size_t kUniqueIdSeedOffset = 68;        // 4 bytes
inline constexpr size_t kNextListOffset = 72;            // 4 bytes, always 0 in a file
inline constexpr size_t kEntryCountOffset = 76;          // 2 bytes
inline constexpr size_t kHeaderSize = 78;

// Record entry: data offset (4), attribute byte (1), unique id (3).
inline constexpr size_t kRecordEntrySize = 8;
inline constexpr size_t kRecordEntryDataOffset = 0;
inline constexpr size_t kRecordEntryAttributes = 4;
inline constexpr size_t kRecordEntryUniqueId = 5;

// Resource entry: type (4 characters), id (2), data offset (4).
inline constexpr size_t kResourceEntrySize = 10;
inline constexpr size_t kResourceEntryType = 0;
inline constexpr size_t kResourceEntryId = 4;
inline constexpr size_t kResourceEntryDataOffset = 6;

// The two zero bytes writers leave between the entry list and the first block.
inline constexpr size_t kListGapSize = 2;

// Limits of the format.
inline constexpr size_t kMaxEntries = 0xFFFF;
inline constexpr uint32_t kMaxUniqueId = 0xFFFFFF;

// Database attribute bits (header).
inline constexpr uint16_t kDatabaseResource = 0x0001;
inline constexpr uint16_t kDatabaseBackup = 0x0008;

// Record attribute bits; the low four bits are the category.
inline constexpr uint8_t kRecordDelete = 0x80;
inline constexpr uint8_t kRecordDirty = 0x40;
inline constexpr uint8_t kRecordBusy = 0x20;
inline constexpr uint8_t kRecordSecret = 0x10;
inline constexpr uint8_t kRecordCategoryMask = 0x0F;

// Seconds from 1904-01-01 to 1970-01-01: header dates count from 1904.
inline constexpr uint32_t kUnixTo1904Seconds = 2082844800u;

}  // namespace horavel::pdb
