#pragma once
// The records of a database by the exact bytes of their key field, for finding a key in one
// step: a hash table whose chains run through the record slots. It answers only "which
// records hold exactly these bytes"; where a missing key would stand still needs an order.

#include <cstdint>
#include <cstring>
#include <vector>

#include "horavel/codec/field_codec.h"

namespace horavel::store {

class KeyIndex {
  public:
    // Room for about `records` keys in slots below `slots`; more may be inserted,
    // NeedsRebuild says when it is time.
    KeyIndex(size_t records, size_t slots) : next_(slots, kNone) {
        size_t buckets = 16;
        while (buckets < records) buckets *= 2;
        heads_.assign(buckets, kNone);
    }

    bool NeedsRebuild() const { return count_ > 2 * heads_.size(); }

    void Insert(uint32_t slot, codec::ByteView key) {
        if (slot >= next_.size()) next_.resize(slot + 1, kNone);
        uint32_t& head = heads_[Bucket(key)];
        next_[slot] = head;
        head = slot;
        ++count_;
    }

    void Remove(uint32_t slot, codec::ByteView key) {
        for (uint32_t* link = &heads_[Bucket(key)]; *link != kNone; link = &next_[*link]) {
            if (*link == slot) {
                *link = next_[slot];
                --count_;
                return;
            }
        }
    }

    // Calls visit(slot) for every record whose key may be `key` (the caller compares).
    template <typename Visit>
    void ForEachCandidate(codec::ByteView key, Visit visit) const {
        for (uint32_t slot = heads_[Bucket(key)]; slot != kNone; slot = next_[slot]) visit(slot);
    }

  private:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Keys are short: eight bytes at a time, multiplied and folded.
    size_t Bucket(codec::ByteView key) const {
        constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
        uint64_t hash = key.size() * kMix;
        size_t at = 0;
        for (; at + 8 <= key.size(); at += 8) {
            uint64_t word;
            std::memcpy(&word, key.data() + at, 8);
            hash = (hash ^ word) * kMix;
            hash ^= hash >> 32;
        }
        uint64_t tail = 0;
        std::memcpy(&tail, key.data() + at, key.size() - at);
        hash = (hash ^ tail) * kMix;
        return (hash ^ hash >> 29) & (heads_.size() - 1);
    }

    std::vector<uint32_t> heads_;  // per bucket, the first slot of its chain
    std::vector<uint32_t> next_;   // per slot, the next slot of its chain
    size_t count_ = 0;
};

}  // namespace horavel::store
