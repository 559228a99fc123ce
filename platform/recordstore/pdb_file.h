#pragma once
// Reading and writing handheld database files (PDB records or PRC resources). The reader
// checks every offset and count against the file before using it and returns views into the
// bytes it was given; the writer lays a file out in the order the reader expects.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "big_endian.h"
#include "horavel/codec/field_codec.h"
#include "horavel/codec/result.h"
#include "pdb_format.h"

namespace horavel::pdb {

using codec::Bytes;
using codec::ByteView;

struct PdbHeader {
    std::string name;  // the stored bytes, without the terminator
    uint16_t attributes = 0;
    uint16_t version = 0;
    uint32_t creationDate = 0;  // seconds since 1904
    uint32_t modificationDate = 0;
    uint32_t backupDate = 0;
    uint32_t modificationNumber = 0;
    uint32_t type = 0;
    uint32_t creator = 0;
    uint32_t uniqueIdSeed = 0;

    bool IsResourceDatabase() const { return (attributes & kDatabaseResource) != 0; }
};

// One record (attributes and unique id) or one resource (type and id) with its data.
struct PdbEntry {
    uint8_t attributes = 0;
    uint32_t uniqueId = 0;
    uint32_t resourceType = 0;
    uint16_t resourceId = 0;
    ByteView data;
};

// A checked file: its header, blocks and entries, as views into the file's bytes.
class PdbContents {
  public:
    PdbHeader header;
    ByteView appInfo;   // empty when the file has none
    ByteView sortInfo;  // empty when the file has none

    size_t EntryCount() const { return count_; }
    // In a record database: whether each record's unique id is above the one before it.
    bool RecordIdsRise() const { return idsRise_; }
    // Entry i (below EntryCount()), read from the entry list when asked.
    PdbEntry Entry(size_t i) const;

  private:
    friend codec::Result<PdbContents> ParsePdb(ByteView file);
    ByteView file_;
    size_t count_ = 0;
    bool idsRise_ = false;
};

// Fails with a damaged-database error naming what is wrong. The views point into `file`.
codec::Result<PdbContents> ParsePdb(ByteView file);

// The file bytes; entries are records or resources as the header's attributes say. Fails
// when there are more than 65,535 entries.
codec::Result<Bytes> WritePdb(const PdbHeader& header, ByteView appInfo, ByteView sortInfo,
                              std::span<const PdbEntry> entries);

// Four characters packed first character most significant, and back.
std::string CodeText(uint32_t code);

}  // namespace horavel::pdb
