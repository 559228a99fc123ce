#pragma once
// Where each record of an open database lives, by slot: its bytes (in the file's bytes or in
// the arena of records committed since), attributes and unique id.
//
// A database file's record list already holds all of that for the file's records, and
// opening checks it entry by entry. So until the first change the slots are that list, read
// in place: opening builds nothing per record. The first change copies them into an array of
// twelve-byte slots, which later changes edit.

#include <cassert>
#include <cstdint>
#include <vector>

#include "big_endian.h"
#include "horavel/codec/field_codec.h"
#include "pdb_format.h"

namespace horavel::store {

class RecordSlots {
  public:
    struct Slot {             // 12 bytes a record
        uint32_t offset = 0;  // in the arena or the file's bytes
        uint32_t length : 30 = 0;
        uint32_t inArena : 1 = 0;
        uint32_t dead : 1 = 0;  // deleted; keeps its id until the file is rewritten
        uint32_t uniqueId : 24 = 0;
        uint32_t attributes : 8 = 0;
    };

    // The `count` records of `file`, a record database whose list has been checked (each
    // offset within the file and not below the one before). The bytes must stay put while
    // the slots read them: until the first change, or the next ReadList.
    void ReadList(codec::ByteView file, size_t count) {
        file_ = file;
        count_ = count;
        listed_ = true;
        array_.clear();
        array_.shrink_to_fit();
    }

    size_t size() const { return listed_ ? count_ : array_.size(); }
    bool empty() const { return size() == 0; }

    Slot operator[](uint32_t slot) const {
        if (!listed_) return array_[slot];
        const uint8_t* e = Entry(slot);
        Slot s;
        s.offset = pdb::Get32(e + pdb::kRecordEntryDataOffset);
        s.length = ListedEnd(slot) - s.offset;
        s.uniqueId = pdb::Get24(e + pdb::kRecordEntryUniqueId);
        s.attributes = e[pdb::kRecordEntryAttributes];
        return s;
    }
    // The slot's bytes; `base` is the file's bytes, `arena` those of records committed since.
    codec::ByteView Bytes(uint32_t slot, const uint8_t* base, const uint8_t* arena) const {
        if (listed_) {
            const uint32_t offset = pdb::Get32(Entry(slot) + pdb::kRecordEntryDataOffset);
            return codec::ByteView(file_.data() + offset, ListedEnd(slot) - offset);
        }
        const Slot& s = array_[slot];
        return codec::ByteView((s.inArena ? arena : base) + s.offset, s.length);
    }
    uint32_t UniqueId(uint32_t slot) const {
        return listed_ ? pdb::Get24(Entry(slot) + pdb::kRecordEntryUniqueId)
                       : array_[slot].uniqueId;
    }
    // Where the slot is held, for asking the processor to fetch it ahead of its use.
    const void* Address(uint32_t slot) const {
        return listed_ ? static_cast<const void*>(Entry(slot)) : &array_[slot];
    }

    // The slot, to be changed.
    Slot& Change(uint32_t slot) {
        Copy();
        return array_[slot];
    }
    // A new slot at the end; returns its number.
    uint32_t Append() {
        Copy();
        array_.emplace_back();
        return static_cast<uint32_t>(array_.size() - 1);
    }

  private:
    const uint8_t* Entry(uint32_t slot) const {
        assert(slot < count_);
        return file_.data() + pdb::kHeaderSize + size_t{slot} * pdb::kRecordEntrySize;
    }
    // A listed record runs to the next one's start, the last one to the end of the file.
    uint32_t ListedEnd(uint32_t slot) const {
        return slot + 1 < count_ ? pdb::Get32(Entry(slot + 1) + pdb::kRecordEntryDataOffset)
                                 : static_cast<uint32_t>(file_.size());
    }

    void Copy() {
        if (!listed_) return;
        array_.resize(count_);
        for (uint32_t slot = 0; slot < count_; ++slot) array_[slot] = (*this)[slot];
        listed_ = false;
        file_ = {};
    }

    codec::ByteView file_;
    size_t count_ = 0;
    bool listed_ = false;  // the slots are the file's list, not the array
    std::vector<Slot> array_;
};

}  // namespace horavel::store
