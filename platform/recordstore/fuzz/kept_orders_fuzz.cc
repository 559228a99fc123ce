// The orders file kept beside a database, as a later process reads it. The input is the file
// without its checksum, which is added here so that every input reaches the checks behind it;
// the identity it names is taken as the database file's, likewise. Whatever decodes must be
// orders of that file's records, each record once, and must encode to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "big_endian.h"
#include "crc32c.h"
#include "kept_orders_file.h"

using namespace horavel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kIdentityAt = 12;  // past the magic and the version
    if (size < kIdentityAt + 52) return 0;
    const uint8_t* id = data + kIdentityAt;
    store::FileIdentity file;
    file.device = pdb::Get64(id);
    file.inode = pdb::Get64(id + 8);
    file.size = static_cast<int64_t>(pdb::Get64(id + 16));
    file.changedNs = static_cast<int64_t>(pdb::Get64(id + 24));
    file.modifiedNs = static_cast<int64_t>(pdb::Get64(id + 32));
    file.creationDate = pdb::Get32(id + 40);
    file.modificationNumber = pdb::Get32(id + 44);
    file.records = pdb::Get32(id + 48);

    codec::Bytes bytes(data, data + size);
    bytes.resize(size + 4);
    pdb::Put32(bytes.data() + size, store::Crc32c(0, data, size));
    const auto orders = store::DecodeKeptOrders(bytes, file);
    for (const auto& order : orders) {
        std::vector<uint32_t> sorted = order.slots;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i] != i) std::abort();
        if (sorted.size() != file.records || order.fields.empty()) std::abort();
    }
    if (!orders.empty() && store::EncodeKeptOrders(file, orders) != bytes) std::abort();
    return 0;
}
