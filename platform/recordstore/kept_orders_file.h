#pragma once
// Sorted orders kept beside a database, in N.pdb-orders, so that a database sorted in one
// session is not sorted again in the next: a lookup over tens of thousands of customers opens
// as quickly the first time in a session as every later time.
//
// What holds:
// 1. The file is only ever a cache. It is written without a sync (a power cut may leave it
//    torn, empty or gone) and read only when every byte checks: its own checksum, the identity
//    of the database file it was computed from (as order_cache.h defines it, the path aside:
//    the file may be renamed with its folder), and each order a permutation of that file's
//    records. Anything else is ignored, and the records are sorted as if it were not there.
// 2. It is written only for a database file whose times have settled (see order_cache.h), so
//    no later version of the file can share the identity it names.
// 3. It is read and written without following a link planted at its name.
//
// Layout, numbers big-endian: "HRVLORDS", version (4), the database file's device, inode,
// size, change and modification times (8 each), creation date, modification number and record
// count (4 each), the number of orders (4); per order the number of fields (4), the fields
// (4 each) and one slot per record (2 each, records number at most 65,535); last the CRC-32C
// of everything before it (4).

#include <cstdint>
#include <string>
#include <vector>

#include "horavel/codec/field_codec.h"
#include "order_cache.h"

namespace horavel::store {

struct KeptOrder {
    std::vector<int32_t> fields;
    std::vector<uint32_t> slots;
};

codec::Bytes EncodeKeptOrders(const FileIdentity& file, const std::vector<KeptOrder>& orders);
// The orders, when `bytes` hold orders kept for `file` and check whole; none otherwise.
std::vector<KeptOrder> DecodeKeptOrders(codec::ByteView bytes, const FileIdentity& file);

// The orders kept at `path` for `file`; none when there is no such file or it does not check.
std::vector<KeptOrder> ReadKeptOrders(const std::string& path, const FileIdentity& file);
// Writes them through `temporary`, renamed over `path`; false when that fails (nothing is
// left at `temporary`).
bool WriteKeptOrders(const std::string& temporary, const std::string& path,
                     const FileIdentity& file, const std::vector<KeptOrder>& orders);

}  // namespace horavel::store
