#pragma once
// A database as the adapters work on it: the header, both blocks and the entries with their
// bytes owned, decoded from and encoded to the handheld database file format.
//
// Beyond what the file format reader checks, a database holds together only when its kind
// agrees with the file it came from, every record has a unique id other than 0 that no other
// record has, and no two resources share a type and id. Anything else is a damaged database.

#include <cstdint>
#include <memory>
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
    codec::ByteView data;  // inside one of the image's buffers
};

struct DatabaseImage {
    pdb::PdbHeader header;
    codec::Bytes appInfo;
    codec::Bytes sortInfo;
    std::vector<Entry> entries;
    // What the entries' bytes lie in: the file the image was read from, and the bytes changes
    // gave entries since. Never changed once kept, so copies of the image share them.
    std::vector<std::shared_ptr<const codec::Bytes>> buffers;

    // A view of a kept copy of `bytes`, for an entry's new data.
    codec::ByteView Keep(codec::ByteView bytes);
};

// `fileName` names the file in error messages. The entries keep slices of `file`.
Result<DatabaseImage> DecodeImage(std::shared_ptr<const codec::Bytes> file, DatabaseKind kind,
                                  std::string_view fileName);
Result<codec::Bytes> EncodeImage(const DatabaseImage& image);

// The header's clock: seconds since 1904-01-01.
uint32_t Now1904();

}  // namespace horavel::syncsuite::detail
