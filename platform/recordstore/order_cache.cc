/*
 * Keeps sorted orders across a database's close, under the identity of the file they were computed
 * from. CachedOrders is a table's handle: ForFile stats the file, Recall and Use look in the
 * process-wide OrderCache and, failing that, load the beside file once and look again, and Keep
 * stores a finished order. KeepBeside writes the file's orders beside it at close. OrderCache
 * keeps its entries in one vector, least recently used first, behind a single mutex, and bounds
 * the slots held in all by kMaxSlots.
 */
#include "order_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <mutex>

#include "crc32c.h"
#include "kept_orders_file.h"

namespace horavel::store {
namespace {

// One lock for every OrderCache member; it is created on first use.
std::mutex& CacheLock() {
    static std::mutex lock;
    return lock;
}

int64_t Nanoseconds(const timespec& t) {
    // For example, 2 s and 5 ns give 2,000,000,005.
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The identity of the file at `path` as it is now, without a checksum; none when it cannot
// be looked at.
std::optional<FileIdentity> IdentityOnDisk(const std::string& path, uint32_t creationDate,
                                           uint32_t modificationNumber, size_t records) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{path,
                        static_cast<uint64_t>(info.st_dev),
                        static_cast<uint64_t>(info.st_ino),
                        static_cast<int64_t>(info.st_size),
                        Nanoseconds(info.st_ctim),
                        Nanoseconds(info.st_mtim),
                        creationDate,
                        modificationNumber,
                        records,
                        std::nullopt};
}

}  // namespace

CachedOrders CachedOrders::ForFile(const std::string& path, size_t fileSize,
                                   const pdb::PdbHeader& header, size_t records,
                                   std::string besidePath, std::string besideTemporary) {
    CachedOrders orders;
    orders.file_ = IdentityOnDisk(path, header.creationDate, header.modificationNumber, records);
    // A size other than the one read means the file was replaced or changed after it was read.
    // With no identity, every later call returns early.
    if (!orders.file_ || static_cast<size_t>(orders.file_->size) != fileSize) {
        orders.file_.reset();
        return orders;
    }
    orders.besidePath_ = std::move(besidePath);
    orders.besideTemporary_ = std::move(besideTemporary);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t latest = std::max(orders.file_->changedNs, orders.file_->modifiedNs);
    // For example, now at 10 s and the latest time at 8.5 s gives 1.5 s, under kSettledNs, so the
    // file is recent. A time ahead of the clock gives a negative difference and is recent too.
    orders.recent_ = Nanoseconds(now) - latest < kSettledNs;  // a time ahead of the clock too
    return orders;
}

const FileIdentity& CachedOrders::Identity(codec::ByteView read) const {
    // The checksum is taken once, on the first call while recent; later calls reuse it.
    if (recent_ && !file_->contents) file_->contents = Crc32c(0, read.data(), read.size());
    return *file_;
}

bool CachedOrders::RecallBeside() const {
    // A file whose times are recent may yet change without them: nothing is kept for it
    // where another process could take it for the file's.
    if (recent_ || besideRead_ || besidePath_.empty()) return false;
    // Set before reading, so a missing or failing file is tried only once per handle.
    besideRead_ = true;
    auto orders = ReadKeptOrders(besidePath_, *file_);
    // Kept under file_ itself, which carries no checksum here since the file is not recent.
    for (KeptOrder& order : orders)
        OrderCache::Instance().Keep(*file_, order.fields, std::move(order.slots));
    return !orders.empty();
}

bool CachedOrders::Use(const std::vector<int32_t>& fields, codec::ByteView read,
                       const std::function<void(const std::vector<uint32_t>&)>& use) const {
    if (!file_) return false;
    OrderCache& cache = OrderCache::Instance();
    return cache.Use(Identity(read), fields, use) ||
           (RecallBeside() && cache.Use(Identity(read), fields, use));
}

bool CachedOrders::Recall(const std::vector<int32_t>& fields, ChunkedSequence& sequence,
                          codec::ByteView read) const {
    if (!file_) return false;
    OrderCache& cache = OrderCache::Instance();
    return cache.Recall(Identity(read), fields, sequence) ||
           (RecallBeside() && cache.Recall(Identity(read), fields, sequence));
}

void CachedOrders::Keep(const std::vector<int32_t>& fields, const ChunkedSequence& sequence,
                        codec::ByteView read) const {
    // Only a complete order of exactly the file's records is kept.
    if (!file_ || sequence.size() != file_->records) return;
    std::vector<uint32_t> slots;
    slots.reserve(sequence.size());
    sequence.ForEach([&](uint32_t slot) { slots.push_back(slot); });
    OrderCache::Instance().Keep(Identity(read), fields, std::move(slots));
    // Lets KeepBeside write at close.
    sortedHere_ = true;
}

void CachedOrders::KeepBeside() const {
    if (!file_ || recent_ || !sortedHere_ || file_->records < kKeptBesideFrom) return;
    // Only for the file that was read: whatever replaced it since has orders of its own.
    if (IdentityOnDisk(file_->path, file_->creationDate, file_->modificationNumber,
                       file_->records) != file_)
        return;
    std::vector<KeptOrder> orders;
    // OrdersOf hands back copies, so moving out of them leaves the cache untouched.
    for (auto& [fields, slots] : OrderCache::Instance().OrdersOf(*file_))
        orders.push_back({std::move(fields), std::move(slots)});
    // A failure only means that the next process sorts again.
    if (!orders.empty()) (void)WriteKeptOrders(besideTemporary_, besidePath_, *file_, orders);
}

OrderCache& OrderCache::Instance() {
    static OrderCache cache;
    return cache;
}

std::vector<OrderCache::Kept>::iterator OrderCache::Find(const FileIdentity& file,
                                                         const std::vector<int32_t>& fields) {
    return std::find_if(kept_.begin(), kept_.end(),
                        [&](const Kept& k) { return k.fields == fields && k.file == file; });
}

bool OrderCache::Use(const FileIdentity& file, const std::vector<int32_t>& fields,
                     const std::function<void(const std::vector<uint32_t>&)>& use) {
    std::lock_guard hold(CacheLock());
    const auto found = Find(file, fields);
    if (found == kept_.end()) return false;
    // Runs while the lock is held, so `use` must not call back into the cache.
    use(found->slots);
    ++recalls_;
    // Moves the entry to the back and keeps the order of the rest: using A in [A, B, C] gives [B,
    // C, A].
    std::rotate(found, found + 1, kept_.end());  // now the most recently used
    return true;
}

bool OrderCache::Recall(const FileIdentity& file, const std::vector<int32_t>& fields,
                        ChunkedSequence& sequence) {
    std::lock_guard hold(CacheLock());
    const auto found = Find(file, fields);
    if (found == kept_.end()) return false;
    sequence.Assign(found->slots);
    ++recalls_;
    std::rotate(found, found + 1, kept_.end());  // now the most recently used
    return true;
}

void OrderCache::Keep(const FileIdentity& file, const std::vector<int32_t>& fields,
                      std::vector<uint32_t> slots) {
    std::lock_guard hold(CacheLock());
    // An order larger than the whole bound is not kept at all.
    if (slots.size() > kMaxSlots) return;
    // Orders of an earlier version of the file are of no further use.
    std::erase_if(kept_, [&](const Kept& k) {
        // Drops entries for the same path under another identity, and the entry for the same
        // identity and fields that the new one replaces.
        const bool stale = k.file.path == file.path && (k.file != file || k.fields == fields);
        if (stale) slots_ -= k.slots.size();
        return stale;
    });
    // Evicts from the front, least recently used first, until the new order fits under kMaxSlots.
    while (!kept_.empty() && slots_ + slots.size() > kMaxSlots) {
        slots_ -= kept_.front().slots.size();
        kept_.erase(kept_.begin());
    }
    slots_ += slots.size();
    kept_.push_back({file, fields, std::move(slots)});
}

std::vector<std::pair<std::vector<int32_t>, std::vector<uint32_t>>> OrderCache::OrdersOf(
    const FileIdentity& file) {
    std::lock_guard hold(CacheLock());
    std::vector<std::pair<std::vector<int32_t>, std::vector<uint32_t>>> orders;
    for (const Kept& k : kept_)
        if (k.file == file) orders.emplace_back(k.fields, k.slots);
    return orders;
}

void OrderCache::Clear() {
    std::lock_guard hold(CacheLock());
    // Leaves recalls_ as it is.
    kept_.clear();
    slots_ = 0;
}

}  // namespace horavel::store
