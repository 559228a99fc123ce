#pragma once
// A database as the adapters work on it: the header, both blocks and the entries with their
// bytes owned, decoded from and encoded to the handheld database file format.
//
// Beyond what the file format reader checks, a database holds together only when its kind
// agrees with the file it came from, every record has a unique id other than 0 that no other
// record has, and no two resources share a type and id. Anything else is a damaged database.

#include <cstdint>
#include <string_view>
#include <vector>

#include "horavel/codec/field_codec.h"
#include "horavel/syncsuite/device_layout.h"
#include "horavel/syncsuite/errors.h"
#include "pdb_file.h"

namespace horavel::syncsuite::detail {

struct Entry {
    uint8_t attributes = 0;  // records
    uint32_t uniqueId = 0;
    uint32_t resourceType = 0;  // resources
    uint16_t resourceId = 0;
    codec::Bytes data;
};

struct DatabaseImage {
    pdb::PdbHeader header;
    codec::Bytes appInfo;
    codec::Bytes sortInfo;
    std::vector<Entry> entries;
};

// `fileName` names the file in error messages.
Result<DatabaseImage> DecodeImage(codec::ByteView file, DatabaseKind kind,
                                  std::string_view fileName);
Result<codec::Bytes> EncodeImage(const DatabaseImage& image);

// The header's clock: seconds since 1904-01-01.
uint32_t Now1904();

}  // namespace horavel::syncsuite::detail
