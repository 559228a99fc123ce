#pragma once
// A sequence of record slots kept in short chunks, so that inserting or removing one entry
// moves at most a chunk's worth of memory while reading by position stays cheap. Every order
// of a database (file order, sorted orders) is one of these. While it holds 0, 1, ..., n - 1
// -- a database's file order until a record is deleted -- it keeps no chunks at all.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace horavel::store {

class ChunkedSequence {
  public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    void Assign(const std::vector<uint32_t>& values) {
        AssignFrom(values.size(), [&](size_t i) { return values[i]; });
    }

    // get(0), get(1), ..., get(count - 1).
    template <typename Get>
    void AssignFrom(size_t count, Get get) {
        chunks_.clear();
        for (size_t at = 0; at < count; at += kTarget) {
            auto& c = chunks_.emplace_back(std::min(count - at, kTarget));
            for (size_t i = 0; i < c.size(); ++i) c[i] = get(at + i);
        }
        size_ = count;
        identity_ = false;
        startsValid_ = false;
    }

    // 0, 1, ..., count - 1.
    void AssignIdentity(size_t count) {
        chunks_.clear();
        size_ = count;
        identity_ = true;
        startsValid_ = false;
    }

    uint32_t At(size_t index) const {
        assert(index < size_);
        if (identity_) return static_cast<uint32_t>(index);
        const size_t chunk = ChunkOf(index);
        return chunks_[chunk][index - starts_[chunk]];
    }

    void Insert(size_t index, uint32_t value) {
        assert(index <= size_);
        if (identity_ && index == size_ && value == size_) {
            ++size_;
            return;
        }
        Materialize();
        if (chunks_.empty()) {
            chunks_.emplace_back();
            startsValid_ = false;
        }
        const size_t chunk = index == size_ ? chunks_.size() - 1 : ChunkOf(index);
        EnsureStarts();
        auto& c = chunks_[chunk];
        c.insert(c.begin() + static_cast<ptrdiff_t>(index - starts_[chunk]), value);
        ++size_;
        if (c.size() >= 2 * kTarget) {
            std::vector<uint32_t> upper(c.begin() + kTarget, c.end());
            c.resize(kTarget);
            c.shrink_to_fit();
            chunks_.insert(chunks_.begin() + static_cast<ptrdiff_t>(chunk) + 1, std::move(upper));
        }
        startsValid_ = false;
    }

    void Erase(size_t index) {
        assert(index < size_);
        Materialize();
        const size_t chunk = ChunkOf(index);
        auto& c = chunks_[chunk];
        c.erase(c.begin() + static_cast<ptrdiff_t>(index - starts_[chunk]));
        if (c.empty()) chunks_.erase(chunks_.begin() + static_cast<ptrdiff_t>(chunk));
        --size_;
        startsValid_ = false;
    }

    // The first position whose slot is not `before` the target (a partition point).
    template <typename Before>
    size_t LowerBound(Before before) const {
        if (identity_) {
            size_t lo = 0, hi = size_;
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                if (before(static_cast<uint32_t>(mid)))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return lo;
        }
        EnsureStarts();
        // The first chunk whose last slot is not before the target holds the answer.
        size_t lo = 0, hi = chunks_.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (before(chunks_[mid].back()))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == chunks_.size()) return size_;
        const auto& c = chunks_[lo];
        const auto it = std::partition_point(c.begin(), c.end(), before);
        return starts_[lo] + static_cast<size_t>(it - c.begin());
    }

    // The first position whose slot satisfies `match`, or size() when none does.
    template <typename Match>
    size_t FindIf(Match match) const {
        if (identity_) {
            for (size_t i = 0; i < size_; ++i)
                if (match(static_cast<uint32_t>(i))) return i;
            return size_;
        }
        size_t position = 0;
        for (const auto& c : chunks_) {
            for (const uint32_t slot : c) {
                if (match(slot)) return position;
                ++position;
            }
        }
        return size_;
    }

    // Replaces every slot by map(slot); the caller keeps the order valid.
    template <typename Map>
    void Remap(Map map) {
        Materialize();
        for (auto& c : chunks_)
            for (uint32_t& slot : c) slot = map(slot);
    }

    template <typename Visit>
    void ForEach(Visit visit) const {
        if (identity_) {
            for (size_t i = 0; i < size_; ++i) visit(static_cast<uint32_t>(i));
            return;
        }
        for (const auto& c : chunks_)
            for (const uint32_t slot : c) visit(slot);
    }

  private:
    static constexpr size_t kTarget = 512;

    // Holds the identity in chunks, before a change that makes it something else.
    void Materialize() {
        if (!identity_) return;
        AssignFrom(size_, [](size_t i) { return static_cast<uint32_t>(i); });
    }

    void EnsureStarts() const {
        if (startsValid_) return;
        starts_.resize(chunks_.size());
        size_t total = 0;
        for (size_t i = 0; i < chunks_.size(); ++i) {
            starts_[i] = total;
            total += chunks_[i].size();
        }
        assert(total == size_);
        startsValid_ = true;
    }

    size_t ChunkOf(size_t index) const {
        EnsureStarts();
        // A walk asks for the chunk it asked for last, or the one after it.
        for (size_t chunk = hint_; chunk < std::min(hint_ + 2, chunks_.size()); ++chunk) {
            if (index >= starts_[chunk] && index - starts_[chunk] < chunks_[chunk].size())
                return hint_ = chunk;
        }
        const auto it = std::upper_bound(starts_.begin(), starts_.end(), index);
        hint_ = static_cast<size_t>(it - starts_.begin()) - 1;
        return hint_;
    }

    std::vector<std::vector<uint32_t>> chunks_;
    size_t size_ = 0;
    bool identity_ = false;
    mutable std::vector<size_t> starts_;
    mutable bool startsValid_ = false;
    mutable size_t hint_ = 0;  // the chunk ChunkOf found last
};

}  // namespace horavel::store
