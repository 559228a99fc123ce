#pragma once
// Sorted orders kept beyond a database's Close, so that opening it again unchanged does not
// sort again. The reference databases change only at a synchronisation, while the desktop
// program closes and reopens them at every reload of its list, and a lookup over a large one
// would otherwise sort it at each opening.
//
// What holds:
// 1. An order is kept under the identity of the file its table was read from: the path, the
//    device and inode, the size, the change and modification times to the nanosecond, the
//    header's creation date and modification number, and the record count. Anything that
//    rewrites the file (a fold renames a new file over it; a synchronisation deletes and
//    creates it) gives another identity, so an order is never handed to records it was not
//    computed from.
//    That holds only once the file's times are older than the file system's clock tick: a
//    file rewritten in place, or made again under a reused inode, within the tick its times
//    fall in, with the same size and header, would keep every part of its identity. While
//    its times are that recent the identity also holds a checksum of the bytes read, which
//    is taken only when an order is kept or recalled. An order kept under a checksum is not
//    recalled by the same file once it has settled: it is sorted once more.
// 2. A table keeps and recalls orders only while it holds exactly the file's records: the
//    first commit applied to it (a replayed journal included) ends that.
// 3. An order is a list of slots, which a table numbers in file order when it reads the file:
//    the same file gives the same slots.
// 4. The cache is bounded (kMaxSlots slots in all); the databases used least recently go
//    first.
// 5. A table that sorted a database of kKeptBesideFrom records or more, and still holds its
//    file's records when it closes, writes the orders kept for the file beside it
//    (kept_orders_file.h), so that the next process to open the same file recalls them too.
//    An order is looked for there when this process keeps none for the file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chunked_sequence.h"
#include "pdb_file.h"

namespace horavel::store {

struct FileIdentity {
    std::string path;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t changedNs = 0;
    int64_t modifiedNs = 0;
    uint32_t creationDate = 0;
    uint32_t modificationNumber = 0;
    size_t records = 0;
    std::optional<uint32_t> contents;  // CRC-32C of the bytes read, while the times are recent
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A table's hold on the cache: its file's identity while its records are the file's.
class CachedOrders {
  public:
    CachedOrders() = default;
    // For a table just read from `path` (`fileSize` bytes); nothing is kept when the file
    // on disk is not the one read. Orders are kept beside the file at `besidePath`, written
    // through `besideTemporary`.
    static CachedOrders ForFile(const std::string& path, size_t fileSize,
                                const pdb::PdbHeader& header, size_t records,
                                std::string besidePath, std::string besideTemporary);

    // Fills `sequence` with the order by `fields` kept for this file; false when none is.
    // `read` is the file's bytes as the table read them.
    bool Recall(const std::vector<int32_t>& fields, ChunkedSequence& sequence,
                codec::ByteView read) const;
    void Keep(const std::vector<int32_t>& fields, const ChunkedSequence& sequence,
              codec::ByteView read) const;
    // Runs `use` on the order by `fields` kept for this file, where it is kept (under the
    // cache's lock, not copied); false when none is kept.
    bool Use(const std::vector<int32_t>& fields, codec::ByteView read,
             const std::function<void(const std::vector<uint32_t>&)>& use) const;
    // The table no longer holds the file's records.
    void Forget() { file_.reset(); }
    // At the table's close: writes the orders kept for the file beside it, when this table
    // sorted one and the file is still the one read. A failure loses nothing but time.
    void KeepBeside() const;

    // Smaller databases sort in about a millisecond: not worth a file of their own.
    static constexpr size_t kKeptBesideFrom = 4096;

    // How long after a file's times a change to it is sure to give it other times: longer
    // than the clock tick of any file system a data folder may be on.
    static constexpr int64_t kSettledNs = int64_t{3'000'000'000};

  private:
    // The identity, with the checksum of `read` when the times were recent.
    const FileIdentity& Identity(codec::ByteView read) const;
    // Puts the orders kept beside the file into the cache, the first time it is asked;
    // whether any were.
    bool RecallBeside() const;

    mutable std::optional<FileIdentity> file_;
    bool recent_ = false;
    std::string besidePath_;
    std::string besideTemporary_;
    mutable bool besideRead_ = false;
    mutable bool sortedHere_ = false;
};

// The cache of this process.
class OrderCache {
  public:
    static constexpr size_t kMaxSlots = size_t{4} << 20;
    static OrderCache& Instance();

    // Fills `sequence` with the order kept for the file; false when none is.
    bool Recall(const FileIdentity& file, const std::vector<int32_t>& fields,
                ChunkedSequence& sequence);
    bool Use(const FileIdentity& file, const std::vector<int32_t>& fields,
             const std::function<void(const std::vector<uint32_t>&)>& use);
    void Keep(const FileIdentity& file, const std::vector<int32_t>& fields,
              std::vector<uint32_t> slots);
    // Every order kept for the file: (fields, slots).
    std::vector<std::pair<std::vector<int32_t>, std::vector<uint32_t>>> OrdersOf(
        const FileIdentity& file);
    void Clear();
    // How many orders were handed back instead of sorted, since the process began.
    size_t recalls() const { return recalls_; }

  private:
    struct Kept {
        FileIdentity file;
        std::vector<int32_t> fields;
        std::vector<uint32_t> slots;
    };
    // The order kept for the file by `fields`, or kept_.end(); the caller holds the lock.
    std::vector<Kept>::iterator Find(const FileIdentity& file, const std::vector<int32_t>& fields);
    std::vector<Kept> kept_;  // least recently used first
    size_t slots_ = 0;
    size_t recalls_ = 0;
};

}  // namespace horavel::store
