#pragma once
// The records of a database by the exact bytes of their key field, for finding a key in one
// step: a hash table whose chains run through the record slots. It answers only "which
// records hold exactly these bytes"; where a missing key would stand still needs an order.

#include <algorithm>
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

    // Inserts every slot below `slots` for which keyOf(slot, key) sets a key and returns
    // true. It works some slots ahead, so that the part of the table each one goes to is on
    // its way from memory before it is written: the table is larger than the processor's
    // nearest caches.
    template <typename KeyOf>
    void InsertAll(uint32_t slots, KeyOf keyOf) {
        constexpr uint32_t kAhead = 16;
        uint32_t buckets[kAhead];
        bool keyed[kAhead];
        auto prepare = [&](uint32_t slot) {
            codec::ByteView key;
            keyed[slot % kAhead] = keyOf(slot, key);
            if (!keyed[slot % kAhead]) return;
            buckets[slot % kAhead] = static_cast<uint32_t>(Bucket(key));
            __builtin_prefetch(&heads_[buckets[slot % kAhead]], 1);
        };
        if (next_.size() < slots) next_.resize(slots, kNone);
        for (uint32_t slot = 0; slot < std::min(slots, kAhead); ++slot) prepare(slot);
        for (uint32_t slot = 0; slot < slots; ++slot) {
            if (keyed[slot % kAhead]) {
                uint32_t& head = heads_[buckets[slot % kAhead]];
                next_[slot] = head;
                head = slot;
                ++count_;
            }
            if (slot + kAhead < slots) prepare(slot + kAhead);
        }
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

    // Keys are short: eight bytes at a time (the last eight overlapping those before),
    // multiplied and folded.
    size_t Bucket(codec::ByteView key) const {
        constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
        uint64_t hash = key.size() * kMix;
        auto mix = [&](uint64_t word) {
            hash = (hash ^ word) * kMix;
            hash ^= hash >> 32;
        };
        if (key.size() >= 8) {
            uint64_t word;
            for (size_t at = 0; at + 8 < key.size(); at += 8) {
                std::memcpy(&word, key.data() + at, 8);
                mix(word);
            }
            std::memcpy(&word, key.data() + key.size() - 8, 8);
            mix(word);
        } else {
            uint64_t word = 0;
            for (const uint8_t byte : key) word = word << 8 | byte;
            mix(word);
        }
        return (hash ^ hash >> 29) & (heads_.size() - 1);
    }

    std::vector<uint32_t> heads_;  // per bucket, the first slot of its chain
    std::vector<uint32_t> next_;   // per slot, the next slot of its chain
    size_t count_ = 0;
};

}  // namespace horavel::store
