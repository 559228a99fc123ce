/*
 * Turns sorted orders into the bytes of the file kept beside a database and back, and reads and
 * writes that file. EncodeKeptOrders appends the head, each order and a closing CRC-32C through
 * Writer. DecodeKeptOrders walks the same layout through Reader and rejects the file on any
 * mismatch: checksum, magic, version, identity, counts, slot range, a repeated slot or trailing
 * bytes. ReadKeptOrders and WriteKeptOrders add the file handling on each side and return nothing
 * or false rather than an error.
 */
#include "kept_orders_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "big_endian.h"
#include "crc32c.h"
#include "file_io.h"
#include "pdb_format.h"

namespace horavel::store {
namespace {

constexpr std::string_view kMagic = "HRVLORDS";
constexpr uint32_t kVersion = 1;
// Five 8-byte fields (device, inode, size, change and modification times) and three 4-byte ones
// (creation date, modification number, record count): 52 bytes, in PutIdentity's order.
constexpr size_t kIdentitySize = 5 * 8 + 3 * 4;
// 8 + 4 + 52 + 4 = 68 bytes of magic, version, identity and order count; a body of at least this
// size lets those fields be taken without further checks.
constexpr size_t kHeadSize = kMagic.size() + 4 + kIdentitySize + 4;
constexpr size_t kChecksumSize = 4;
// More orders or fields than any table is ordered by, or a file larger than the cache ever
// keeps, is not a file this store wrote.
constexpr uint32_t kMaxOrders = 64;
constexpr uint32_t kMaxFields = 256;
constexpr size_t kMaxFileSize = size_t{64} << 20;

class Writer {
  public:
    void Bytes(std::string_view bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
    void U16(uint16_t v) { pdb::Put16(Grow(2), v); }
    void U32(uint32_t v) { pdb::Put32(Grow(4), v); }
    void U64(uint64_t v) { pdb::Put64(Grow(8), v); }
    codec::Bytes out;

  private:
    // Returns the bytes just added for the Put helpers to fill; the pointer is good only until the
    // next append resizes `out`.
    uint8_t* Grow(size_t size) {
        out.resize(out.size() + size);
        return out.data() + out.size() - size;
    }
};

class Reader {
  public:
    explicit Reader(codec::ByteView bytes) : bytes_(bytes) {}
    bool Has(size_t size) const { return bytes_.size() - at_ >= size; }
    // Does not check the bounds: callers first make sure of the room, through Has or the head-size
    // check in DecodeKeptOrders.
    const uint8_t* Take(size_t size) {
        const uint8_t* p = bytes_.data() + at_;
        at_ += size;
        return p;
    }
    uint32_t U32() { return pdb::Get32(Take(4)); }
    uint64_t U64() { return pdb::Get64(Take(8)); }
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    codec::ByteView bytes_;
    size_t at_ = 0;
};

void PutIdentity(Writer& w, const FileIdentity& file) {
    w.U64(file.device);
    w.U64(file.inode);
    w.U64(static_cast<uint64_t>(file.size));
    w.U64(static_cast<uint64_t>(file.changedNs));
    w.U64(static_cast<uint64_t>(file.modifiedNs));
    w.U32(file.creationDate);
    w.U32(file.modificationNumber);
    // Narrowed to 32 bits; DecodeKeptOrders refuses a file whose record count is above
    // pdb::kMaxEntries before comparing.
    w.U32(static_cast<uint32_t>(file.records));
}

// Whether the identity read names `file`, its path aside.
bool SameFile(Reader& r, const FileIdentity& file) {
    FileIdentity read;
    read.device = r.U64();
    read.inode = r.U64();
    read.size = static_cast<int64_t>(r.U64());
    read.changedNs = static_cast<int64_t>(r.U64());
    read.modifiedNs = static_cast<int64_t>(r.U64());
    read.creationDate = r.U32();
    read.modificationNumber = r.U32();
    read.records = r.U32();
    // Path and checksum are copied from `file`, so the defaulted comparison weighs only the fields
    // stored on disk.
    read.path = file.path;
    read.contents = file.contents;
    return read == file;
}

}  // namespace

codec::Bytes EncodeKeptOrders(const FileIdentity& file, const std::vector<KeptOrder>& orders) {
    Writer w;
    w.Bytes(kMagic);
    w.U32(kVersion);
    PutIdentity(w, file);
    w.U32(static_cast<uint32_t>(orders.size()));
    for (const KeptOrder& order : orders) {
        w.U32(static_cast<uint32_t>(order.fields.size()));
        for (const int32_t field : order.fields) w.U32(static_cast<uint32_t>(field));
        // Two bytes per slot, which fits only while the records number at most 65,535.
        for (const uint32_t slot : order.slots) w.U16(static_cast<uint16_t>(slot));
    }
    w.U32(Crc32c(0, w.out.data(), w.out.size()));
    return std::move(w.out);
}

std::vector<KeptOrder> DecodeKeptOrders(codec::ByteView bytes, const FileIdentity& file) {
    // An identity that carries a checksum belongs to a file whose times are recent, and no kept
    // file is trusted for it.
    if (file.contents || file.records > pdb::kMaxEntries) return {};
    if (bytes.size() < kHeadSize + kChecksumSize) return {};
    const codec::ByteView body = bytes.first(bytes.size() - kChecksumSize);
    // The checksum is checked before any field is parsed, so a torn or truncated file fails here.
    if (pdb::Get32(bytes.data() + body.size()) != Crc32c(0, body.data(), body.size())) return {};
    Reader r(body);
    if (std::memcmp(r.Take(kMagic.size()), kMagic.data(), kMagic.size()) != 0) return {};
    if (r.U32() != kVersion || !SameFile(r, file)) return {};
    const uint32_t count = r.U32();
    if (count > kMaxOrders) return {};
    std::vector<KeptOrder> orders(count);
    std::vector<uint8_t> seen;
    for (KeptOrder& order : orders) {
        if (!r.Has(4)) return {};
        const uint32_t fields = r.U32();
        // One check covers both the fields and the slots, so the two Takes below stay inside the
        // body: for example, 2 fields and 5,000 records need 8 + 10,000 bytes.
        if (fields == 0 || fields > kMaxFields || !r.Has(size_t{fields} * 4 + file.records * 2))
            return {};
        for (uint32_t i = 0; i < fields; ++i) order.fields.push_back(static_cast<int32_t>(r.U32()));
        // Each record once: an order that is not a permutation of the records is no order.
        const uint8_t* slots = r.Take(file.records * 2);
        // Reused across orders and cleared for each one.
        seen.assign(file.records, 0);
        order.slots.resize(file.records);
        bool permutation = true;
        for (size_t i = 0; i < file.records; ++i) {
            const uint16_t slot = pdb::Get16(slots + 2 * i);
            // Out-of-range slots are refused at once. Since there are as many slots as records, no
            // repeats means each record appears exactly once.
            if (slot >= file.records) return {};
            permutation &= seen[slot] == 0;
            seen[slot] = 1;
            order.slots[i] = slot;
        }
        if (!permutation) return {};
    }
    // Bytes left over mean that the counts do not describe this file.
    if (!r.AtEnd()) return {};
    return orders;
}

std::vector<KeptOrder> ReadKeptOrders(const std::string& path, const FileIdentity& file) {
    // O_NOFOLLOW makes the open fail when a link has been planted at the name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    std::vector<KeptOrder> orders;
    struct stat info {};
    // Only a regular file of at most kMaxFileSize bytes is read whole.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<size_t>(info.st_size) <= kMaxFileSize) {
        if (auto bytes = ReadWholeFd(fd, path))
            orders = DecodeKeptOrders(bytes.value().view(), file);
    }
    ::close(fd);
    return orders;
}

bool WriteKeptOrders(const std::string& temporary, const std::string& path,
                     const FileIdentity& file, const std::vector<KeptOrder>& orders) {
    const codec::Bytes bytes = EncodeKeptOrders(file, orders);
    // A file larger than ReadKeptOrders accepts would never be read, so it is not written.
    if (bytes.size() > kMaxFileSize) return false;
    if (ReplaceFileUnsynced(temporary, path, bytes)) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace horavel::store
