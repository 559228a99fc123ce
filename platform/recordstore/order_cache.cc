#include "order_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <mutex>

#include "crc32c.h"

namespace horavel::store {
namespace {

std::mutex& CacheLock() {
    static std::mutex lock;
    return lock;
}

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

CachedOrders CachedOrders::ForFile(const std::string& path, size_t fileSize,
                                   const pdb::PdbHeader& header, size_t records) {
    CachedOrders orders;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || static_cast<size_t>(info.st_size) != fileSize)
        return orders;
    orders.file_ = FileIdentity{path,
                                static_cast<uint64_t>(info.st_dev),
                                static_cast<uint64_t>(info.st_ino),
                                static_cast<int64_t>(info.st_size),
                                Nanoseconds(info.st_ctim),
                                Nanoseconds(info.st_mtim),
                                header.creationDate,
                                header.modificationNumber,
                                records,
                                std::nullopt};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t latest = std::max(orders.file_->changedNs, orders.file_->modifiedNs);
    orders.recent_ = Nanoseconds(now) - latest < kSettledNs;  // a time ahead of the clock too
    return orders;
}

const FileIdentity& CachedOrders::Identity(codec::ByteView read) const {
    if (recent_ && !file_->contents) file_->contents = Crc32c(0, read.data(), read.size());
    return *file_;
}

bool CachedOrders::Use(const std::vector<int32_t>& fields, codec::ByteView read,
                       const std::function<void(const std::vector<uint32_t>&)>& use) const {
    return file_ && OrderCache::Instance().Use(Identity(read), fields, use);
}

bool CachedOrders::Recall(const std::vector<int32_t>& fields, ChunkedSequence& sequence,
                          codec::ByteView read) const {
    if (!file_) return false;
    return OrderCache::Instance().Recall(Identity(read), fields, sequence);
}

void CachedOrders::Keep(const std::vector<int32_t>& fields, const ChunkedSequence& sequence,
                        codec::ByteView read) const {
    if (!file_ || sequence.size() != file_->records) return;
    std::vector<uint32_t> slots;
    slots.reserve(sequence.size());
    sequence.ForEach([&](uint32_t slot) { slots.push_back(slot); });
    OrderCache::Instance().Keep(Identity(read), fields, std::move(slots));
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
    use(found->slots);
    ++recalls_;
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
    if (slots.size() > kMaxSlots) return;
    // Orders of an earlier version of the file are of no further use.
    std::erase_if(kept_, [&](const Kept& k) {
        const bool stale = k.file.path == file.path && (k.file != file || k.fields == fields);
        if (stale) slots_ -= k.slots.size();
        return stale;
    });
    while (!kept_.empty() && slots_ + slots.size() > kMaxSlots) {
        slots_ -= kept_.front().slots.size();
        kept_.erase(kept_.begin());
    }
    slots_ += slots.size();
    kept_.push_back({file, fields, std::move(slots)});
}

void OrderCache::Clear() {
    std::lock_guard hold(CacheLock());
    kept_.clear();
    slots_ = 0;
}

}  // namespace horavel::store
