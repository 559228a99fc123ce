#pragma once
// The records of one open database, in memory: the file's bytes as read, the bytes of records
// committed since, and the orders the records are walked and searched in.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "chunked_sequence.h"
#include "field_order.h"
#include "file_io.h"
#include "horavel/codec/result.h"
#include "horavel/codec/schema.h"
#include "journal.h"
#include "key_index.h"
#include "order_cache.h"
#include "pdb_file.h"
#include "record_slots.h"

namespace horavel::store {

struct FindOutcome {
    bool found = false;
    size_t position = 0;  // in the current order; equal to the count when there is no record
};

class RecordTable {
  public:
    // Reads a database file, checking its structure and its table. Fails with a
    // damaged-database error. Records are checked against the table when they are read (and
    // all at once by CheckDatabase): opening stays as cheap as reading the file.
    static codec::Result<std::unique_ptr<RecordTable>> Load(FileBuffer file);
    static std::unique_ptr<RecordTable> Empty(const pdb::PdbHeader& header);

    const pdb::PdbHeader& header() const { return header_; }
    bool hasTable() const { return hasTable_; }
    const codec::SchemaBlock& schema() const { return schema_; }
    const FieldLayout& layout() const { return layout_; }

    size_t Count() const { return fileOrder_.sequence.size(); }
    size_t FileSize() const { return base_.size(); }
    ByteView RecordBytes(uint32_t slot) const {
        return slots_.Bytes(slot, base_.data(), arena_.data());
    }
    // Asks the processor for the records a walk in the current order reaches after
    // `position`: in a sorted order they lie anywhere in the file.
    void Prefetch(size_t position) const;
    uint8_t Attributes(uint32_t slot) const { return slots_[slot].attributes; }
    uint32_t UniqueId(uint32_t slot) const { return slots_.UniqueId(slot); }
    std::optional<uint32_t> SlotOfId(uint32_t uniqueId) const;
    // An id no record has; 0 when all 2^24 - 1 are taken.
    uint32_t NextUniqueId() const;

    // Checks a commit against the table without applying it.
    codec::Status Check(const JournalCommit& commit) const;
    // Applies a checked commit; returns the slot of the record put (or 0 for others).
    uint32_t Apply(const JournalCommit& commit);

    // Orders. Fields empty: the file order.
    // Sorted orders come from, and go to, the orders kept for the file the table was read from.
    void UseCachedOrders(CachedOrders orders) { cachedOrders_ = std::move(orders); }
    // At close, with no commit to fold: the orders sorted are kept beside the file.
    void KeepOrdersBeside() const { cachedOrders_.KeepBeside(); }
    void SetOrder(const std::vector<int32_t>& fields);
    const std::vector<int32_t>& OrderFields() const { return current_->fields; }
    uint32_t SlotAt(size_t position) const { return current_->sequence.At(position); }
    size_t PositionOf(uint32_t slot) const { return Locate(*current_, slot); }
    FindOutcome Find(int32_t field, std::string_view key);

    // The file as it stands now, with the given modification number.
    codec::Result<Bytes> Serialize(uint32_t modificationNumber, uint32_t modificationDate) const;
    // Takes the bytes Serialize gave (now on disk) as the records' home.
    void Adopt(Bytes file);

  private:
    struct Order {
        std::vector<int32_t> fields;
        ChunkedSequence sequence;
        uint64_t lastUse = 0;
    };

    RecordTable() = default;
    void CheckInvariants(bool thorough) const;
    uint32_t ApplyChecked(const JournalCommit& commit);
    codec::Status SetTable(ByteView appInfo);
    // Compares by the order's fields from `fromField` on, then by slot (the file order).
    bool Less(const Order& order, uint32_t a, uint32_t b, size_t fromField = 0) const;
    void Build(Order& order) const;
    Order& OrderOf(const std::vector<int32_t>& fields);
    size_t Locate(const Order& order, uint32_t slot) const;
    void InsertIntoOrders(uint32_t slot, bool fileOrderToo);
    // The first position in the current order whose record holds exactly `key` in `field`,
    // or Count(). A first find scans every record up to it: the test is compiled into the
    // loop over them.
    [[gnu::flatten]] size_t ScanForEqual(int32_t field, ByteView key) const;
    void BuildKeyIndex();
    void IndexKey(uint32_t slot, bool add);
    void RemoveFromOrders(uint32_t slot, bool fileOrderToo);
    FieldBytes Field(uint32_t slot, int32_t field) const {
        return layout_.Read(RecordBytes(slot), field);
    }

    FileBuffer base_;  // the file as read or last written
    Bytes arena_;      // bytes of records committed since
    RecordSlots slots_;
    // Slots usually hold ascending unique ids (ids are handed out in rising order and records
    // are appended), and then a slot is found by its id directly. Otherwise this index
    // (unique id, slot), sorted by id, finds it.
    bool idsAscending_ = true;
    std::vector<std::pair<uint32_t, uint32_t>> ids_;
    codec::Status IndexIds();
    pdb::PdbHeader header_;
    Bytes appInfo_;
    Bytes sortInfo_;
    bool hasTable_ = false;
    codec::SchemaBlock schema_;
    FieldLayout layout_;

    Order fileOrder_;
    std::vector<std::unique_ptr<Order>> sorted_;  // a few recently used sorted orders
    Order* current_ = &fileOrder_;
    CachedOrders cachedOrders_;
    std::vector<int> unindexedFinds_;   // per field: finds answered by scanning
    std::optional<KeyIndex> keyIndex_;  // the key field's records, once finds have asked
    uint64_t useClock_ = 0;
};

}  // namespace horavel::store
