#include "record_table.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "horavel/codec/record_codec.h"
#include "store_errors.h"

namespace horavel::store {
namespace {

constexpr size_t kCachedOrders = 3;
// The record's key: finds on it match whole and exactly.
constexpr int32_t kKeyField = 0;
// Finds on a field without an index scan the records; after this many, the field gets one.
constexpr int kScansBeforeIndex = 1;

codec::Error Damaged(const std::string& what) {
    return StoreFailure(kErrorDamagedDatabase, "damaged database file: " + what);
}

}  // namespace

codec::Result<std::unique_ptr<RecordTable>> RecordTable::Load(FileBuffer file) {
    std::unique_ptr<RecordTable> table(new RecordTable);
    table->base_ = std::move(file);
    auto parsed = pdb::ParsePdb(table->base_.view());
    if (!parsed) return parsed.error();
    const pdb::PdbContents& contents = parsed.value();
    if (contents.header.IsResourceDatabase())
        return Damaged("it is a resource database, not a record database");
    table->header_ = contents.header;
    table->sortInfo_.assign(contents.sortInfo.begin(), contents.sortInfo.end());
    if (!contents.appInfo.empty()) {
        if (auto ok = table->SetTable(contents.appInfo); !ok)
            return Damaged("its table definition does not read: " + ok.error().description);
    }

    const size_t count = contents.EntryCount();
    table->slots_.ReadList(table->base_.view(), count);
    table->idsAscending_ = contents.RecordIdsRise();
    if (!table->idsAscending_) {
        if (auto ok = table->IndexIds(); !ok) return ok.error();
    }
    table->fileOrder_.sequence.AssignIdentity(count);
    return table;
}

std::unique_ptr<RecordTable> RecordTable::Empty(const pdb::PdbHeader& header) {
    std::unique_ptr<RecordTable> table(new RecordTable);
    table->header_ = header;
    return table;
}

namespace {

// The table a schema block describes, when every field has a type the store holds.
codec::Result<codec::SchemaBlock> ReadTable(ByteView appInfo) {
    auto schema = codec::ReadSchemaBlock(appInfo);
    if (!schema) return schema.error();
    for (const auto& field : schema.value().fields) {
        if (auto ok = codec::CheckConvertible(field.type, codec::Flavour::kDesktop); !ok)
            return StoreFailure(kErrorDamagedDatabase,
                                "the field " + field.name + " has the type code " +
                                    std::to_string(field.type) + ", which the store does not hold");
    }
    return schema;
}

}  // namespace

codec::Status RecordTable::SetTable(ByteView appInfo) {
    auto schema = ReadTable(appInfo);
    if (!schema) return schema.error();
    appInfo_.assign(appInfo.begin(), appInfo.end());
    schema_ = std::move(schema).value();
    layout_ = FieldLayout(schema_);
    hasTable_ = true;
    unindexedFinds_.assign(schema_.fields.size(), 0);
    keyIndex_.reset();
    return {};
}

void RecordTable::Prefetch(size_t position) const {
    // Two steps ahead of a walk: the slot of a record further on, then the bytes of a
    // record nearer, whose slot the step before brought in.
    constexpr size_t kSlotsAhead = 16, kBytesAhead = 8;
    if (position + kSlotsAhead < Count())
        __builtin_prefetch(slots_.Address(current_->sequence.At(position + kSlotsAhead)));
    if (position + kBytesAhead < Count())
        __builtin_prefetch(RecordBytes(current_->sequence.At(position + kBytesAhead)).data());
}

codec::Status RecordTable::IndexIds() {
    ids_.clear();
    for (uint32_t slot = 0; slot < slots_.size(); ++slot)
        if (!slots_[slot].dead) ids_.emplace_back(slots_.UniqueId(slot), slot);
    std::sort(ids_.begin(), ids_.end());
    const auto twin = std::adjacent_find(
        ids_.begin(), ids_.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
    if (twin != ids_.end())
        return Damaged("two records share the unique id " + std::to_string(twin->first));
    idsAscending_ = false;
    return {};
}

std::optional<uint32_t> RecordTable::SlotOfId(uint32_t uniqueId) const {
    if (idsAscending_) {
        // The first slot whose id is not below it.
        uint32_t low = 0, high = static_cast<uint32_t>(slots_.size());
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (slots_.UniqueId(middle) < uniqueId)
                low = middle + 1;
            else
                high = middle;
        }
        if (low == slots_.size() || slots_.UniqueId(low) != uniqueId || slots_[low].dead)
            return std::nullopt;
        return low;
    }
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), std::make_pair(uniqueId, 0u));
    if (it == ids_.end() || it->first != uniqueId) return std::nullopt;
    return it->second;
}

uint32_t RecordTable::NextUniqueId() const {
    uint32_t highest = 0;
    // The last slot holds the highest, dead or alive.
    if (idsAscending_ && !slots_.empty())
        highest = slots_.UniqueId(static_cast<uint32_t>(slots_.size() - 1));
    if (!idsAscending_ && !ids_.empty()) highest = ids_.back().first;
    const uint32_t next = std::max<uint32_t>({header_.uniqueIdSeed, highest + 1, 1});
    if (next <= pdb::kMaxUniqueId) return next;
    // The ids ran out at the top: take the first gap from below.
    std::vector<uint32_t> taken;
    for (uint32_t slot = 0; slot < slots_.size(); ++slot)
        if (!slots_[slot].dead) taken.push_back(slots_.UniqueId(slot));
    std::sort(taken.begin(), taken.end());
    uint32_t candidate = 1;
    for (const uint32_t id : taken) {
        if (id > candidate) return candidate;
        candidate = id + 1;
    }
    return candidate <= pdb::kMaxUniqueId ? candidate : 0;
}

codec::Status RecordTable::Check(const JournalCommit& commit) const {
    switch (commit.kind) {
        case journal::kPut:
            if (commit.uniqueId == 0 || commit.uniqueId > pdb::kMaxUniqueId)
                return StoreFailure(kErrorDamagedJournal, "a unique id outside 24 bits");
            if (!hasTable_) return StoreFailure(kErrorNoTable, "the database has no table yet");
            if (!layout_.Fits(commit.bytes))
                return StoreFailure(kErrorStructureMismatch,
                                    "the record does not hold the table's fields");
            if (!SlotOfId(commit.uniqueId) && Count() >= pdb::kMaxEntries)
                return StoreFailure(kErrorDatabaseFull,
                                    "the database already holds 65,535 records, its limit");
            return {};
        case journal::kDelete:
            if (!SlotOfId(commit.uniqueId))
                return StoreFailure(kErrorNoCurrentRecord, "no record has that unique id");
            return {};
        case journal::kTable:
            if (hasTable_)
                return StoreFailure(kErrorTableExists, "the database already has a table");
            if (auto schema = ReadTable(commit.bytes); !schema) return schema.error();
            return {};
    }
    return StoreFailure(kErrorDamagedJournal, "an unknown kind of commit");
}

// What holds between commits: every order lists each live record once, and slots keep
// ascending ids while ids are found without the index. Cheap enough to check every commit in
// debug builds except the last, which walks the slots and runs only at folds.
void RecordTable::CheckInvariants(bool thorough) const {
    for ([[maybe_unused]] const auto& order : sorted_)
        assert(order->sequence.size() == fileOrder_.sequence.size());
    assert(Count() <= pdb::kMaxEntries);
    if (thorough && idsAscending_) {
        for ([[maybe_unused]] uint32_t slot = 1; slot < slots_.size(); ++slot)
            assert(slots_.UniqueId(slot - 1) < slots_.UniqueId(slot));
    }
    (void)thorough;
}

uint32_t RecordTable::Apply(const JournalCommit& commit) {
    assert(Check(commit).ok());
    cachedOrders_.Forget();  // the records are no longer the file's
    const uint32_t slot = ApplyChecked(commit);
    CheckInvariants(false);
    return slot;
}

uint32_t RecordTable::ApplyChecked(const JournalCommit& commit) {
    switch (commit.kind) {
        case journal::kPut: {
            const auto existing = SlotOfId(commit.uniqueId);
            const auto slot = existing ? *existing : static_cast<uint32_t>(slots_.size());
            if (existing) {
                RemoveFromOrders(slot, false);
                IndexKey(slot, false);
            } else {
                if (idsAscending_ && !slots_.empty() &&
                    commit.uniqueId <= slots_.UniqueId(static_cast<uint32_t>(slot - 1))) {
                    [[maybe_unused]] auto ok = IndexIds();  // ids reused from below
                    assert(ok.ok());
                }
                slots_.Append();
                if (!idsAscending_)
                    ids_.insert(std::upper_bound(ids_.begin(), ids_.end(),
                                                 std::make_pair(commit.uniqueId, slot)),
                                {commit.uniqueId, slot});
            }
            RecordSlots::Slot& s = slots_.Change(slot);
            s.offset = static_cast<uint32_t>(arena_.size());
            s.length = static_cast<uint32_t>(commit.bytes.size());
            s.inArena = true;
            s.uniqueId = commit.uniqueId;
            s.attributes = commit.attributes;
            arena_.insert(arena_.end(), commit.bytes.begin(), commit.bytes.end());
            header_.uniqueIdSeed = std::max(header_.uniqueIdSeed, commit.uniqueId + 1);
            InsertIntoOrders(slot, !existing);
            IndexKey(slot, true);
            return slot;
        }
        case journal::kDelete: {
            const uint32_t slot = *SlotOfId(commit.uniqueId);
            RemoveFromOrders(slot, true);
            IndexKey(slot, false);
            if (!idsAscending_)
                ids_.erase(std::lower_bound(ids_.begin(), ids_.end(),
                                            std::make_pair(commit.uniqueId, 0u)));
            slots_.Change(slot).dead = 1;
            return 0;
        }
        case journal::kTable: {
            [[maybe_unused]] auto ok = SetTable(commit.bytes);
            assert(ok.ok());
            return 0;
        }
    }
    return 0;
}

bool RecordTable::Less(const Order& order, uint32_t a, uint32_t b, size_t fromField) const {
    for (size_t i = fromField; i < order.fields.size(); ++i) {
        const int32_t field = order.fields[i];
        const int c = CompareField(layout_.type(field), Field(a, field), Field(b, field));
        if (c != 0) return c < 0;
    }
    return a < b;
}

void RecordTable::Build(Order& order) const {
    assert(!order.fields.empty());  // the file order is kept, never built
    // Sort by a 96-bit summary of the first field, read once per record, at sixteen bytes a
    // record; then each run of records alike in it is put in order by their fields in full.
    struct Keyed {
        uint64_t prefix;
        uint32_t continued;
        uint32_t slot;
    };
    const int32_t first = order.fields.front();
    const int32_t type = layout_.type(first);
    std::vector<Keyed> keyed;
    keyed.reserve(Count());
    fileOrder_.sequence.ForEach([&](uint32_t slot) {
        const FieldBytes field = Field(slot, first);
        keyed.push_back({FieldPrefix(type, field),
                         static_cast<uint32_t>(FieldPrefixContinued(type, field) >> 32), slot});
    });
    auto alike = [](const Keyed& x, const Keyed& y) {
        return x.prefix == y.prefix && x.continued == y.continued;
    };
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        if (x.prefix != y.prefix) return x.prefix < y.prefix;
        return x.continued < y.continued;
    });
    struct Whole {
        FieldBytes first;
        uint32_t slot;
    };
    std::vector<Whole> run;
    for (size_t start = 0, end; start < keyed.size(); start = end) {
        for (end = start + 1; end < keyed.size() && alike(keyed[start], keyed[end]);) ++end;
        if (end - start < 2) continue;
        run.clear();
        for (size_t i = start; i < end; ++i)
            run.push_back({Field(keyed[i].slot, first), keyed[i].slot});
        std::sort(run.begin(), run.end(), [&](const Whole& x, const Whole& y) {
            const int c = CompareField(type, x.first, y.first);
            if (c != 0) return c < 0;
            return Less(order, x.slot, y.slot, 1);
        });
        for (size_t i = start; i < end; ++i) keyed[i].slot = run[i - start].slot;
    }
    order.sequence.AssignFrom(keyed.size(), [&](size_t i) { return keyed[i].slot; });
}

RecordTable::Order& RecordTable::OrderOf(const std::vector<int32_t>& fields) {
    if (fields.empty()) return fileOrder_;
    for (auto& order : sorted_) {
        if (order->fields == fields) {
            order->lastUse = ++useClock_;
            return *order;
        }
    }
    if (sorted_.size() >= kCachedOrders) {
        auto victim =
            std::min_element(sorted_.begin(), sorted_.end(), [&](const auto& a, const auto& b) {
                if (a.get() == current_) return false;
                if (b.get() == current_) return true;
                return a->lastUse < b->lastUse;
            });
        sorted_.erase(victim);
    }
    // Sorting by the key takes the place of finding keys by their bytes, and its memory.
    if (fields.front() == kKeyField) keyIndex_.reset();
    auto order = std::make_unique<Order>();
    order->fields = fields;
    order->lastUse = ++useClock_;
    if (!cachedOrders_.Recall(fields, order->sequence, base_.view())) {
        Build(*order);
        cachedOrders_.Keep(fields, order->sequence, base_.view());
    }
    sorted_.push_back(std::move(order));
    return *sorted_.back();
}

void RecordTable::SetOrder(const std::vector<int32_t>& fields) {
    current_ = &OrderOf(fields);
}

size_t RecordTable::Locate(const Order& order, uint32_t slot) const {
    // While no record has been deleted, the file order is the slots in turn.
    if (&order == &fileOrder_ && Count() == slots_.size()) return slot;
    const size_t position =
        order.sequence.LowerBound([&](uint32_t other) { return Less(order, other, slot); });
    assert(position < order.sequence.size() && order.sequence.At(position) == slot);
    return position;
}

void RecordTable::BuildKeyIndex() {
    keyIndex_.emplace(Count(), slots_.size());
    // A text key (the usual kind) is read in place, in every record.
    const std::optional<size_t> text = layout_.FixedText(kKeyField);
    keyIndex_->InsertAll(static_cast<uint32_t>(slots_.size()), [&](uint32_t slot, ByteView& key) {
        if (slots_[slot].dead) return false;
        const FieldBytes field =
            text ? FieldLayout::ReadTextAt(RecordBytes(slot), *text) : Field(slot, kKeyField);
        key = field.bytes;
        return field.present;
    });
}

void RecordTable::IndexKey(uint32_t slot, bool add) {
    if (!keyIndex_) return;
    const FieldBytes key = Field(slot, kKeyField);
    if (!key.present) return;  // a damaged record: finds by scanning do not match it either
    if (add) {
        keyIndex_->Insert(slot, key.bytes);
    } else {
        keyIndex_->Remove(slot, key.bytes);
    }
}

void RecordTable::InsertIntoOrders(uint32_t slot, bool fileOrderToo) {
    auto insert = [&](Order& order) {
        const size_t at =
            order.sequence.LowerBound([&](uint32_t other) { return Less(order, other, slot); });
        order.sequence.Insert(at, slot);
    };
    if (fileOrderToo) insert(fileOrder_);
    for (auto& order : sorted_) insert(*order);
}

void RecordTable::RemoveFromOrders(uint32_t slot, bool fileOrderToo) {
    if (fileOrderToo) fileOrder_.sequence.Erase(Locate(fileOrder_, slot));
    for (auto& order : sorted_) order->sequence.Erase(Locate(*order, slot));
}

size_t RecordTable::ScanForEqual(int32_t field, ByteView key) const {
    if (const auto at = layout_.FixedText(field)) {
        return current_->sequence.FindIf([&, at = *at](uint32_t slot) {
            return FieldLayout::TextAtEquals(RecordBytes(slot), at, key);
        });
    }
    return current_->sequence.FindIf(
        [&](uint32_t slot) { return layout_.Equals(RecordBytes(slot), field, key); });
}

FindOutcome RecordTable::Find(int32_t field, std::string_view key) {
    const size_t count = Count();
    const int32_t type = layout_.type(field);
    const auto encoded = EncodeKey(type, key);
    if (!encoded) return {false, 0};  // no value of the field's type: nothing can match
    const ByteView keyBytes(*encoded);
    const FieldBytes keyField{true, keyBytes};
    // Field 0 is the record's key: it matches whole and exactly. Text in other fields
    // matches from its start, letters in either case.
    const bool prefix = field != kKeyField && type == codec::kFieldString;
    // No text field holds a NUL byte, so a key with one matches nothing.
    const bool matchable = type != codec::kFieldString ||
                           std::find(keyBytes.begin(), keyBytes.end(), 0) == keyBytes.end();
    auto before = [&](uint32_t slot) {
        return prefix ? CompareFoldedPrefix(Field(slot, field), keyBytes) < 0
                      : CompareField(type, Field(slot, field), keyField) < 0;
    };
    auto startsWith = [&](uint32_t slot) { return StartsWithFolded(Field(slot, field), keyBytes); };
    auto equals = [&](uint32_t slot) { return layout_.Equals(RecordBytes(slot), field, keyBytes); };
    auto matches = [&](uint32_t slot) {
        return prefix ? startsWith(slot) : matchable && equals(slot);
    };
    // On a miss the cursor stands on the last record before the key (see record_store.h).
    auto miss = [&](size_t lowerBound) {
        return FindOutcome{false, count == 0 ? 0 : lowerBound > 0 ? lowerBound - 1 : 0};
    };

    if (!current_->fields.empty() && current_->fields.front() == field) {
        const size_t at = current_->sequence.LowerBound(before);
        if (at < count && matches(current_->sequence.At(at))) return {true, at};
        return miss(at);
    }

    // Keys are found by their bytes once a find has scanned for one; a key that is not there
    // still needs the key order, to tell where it would stand.
    if (field == kKeyField && unindexedFinds_[field] >= kScansBeforeIndex) {
        if (!keyIndex_ || keyIndex_->NeedsRebuild()) BuildKeyIndex();
        std::optional<size_t> best;
        keyIndex_->ForEachCandidate(keyBytes, [&](uint32_t slot) {
            if (!matches(slot)) return;
            const size_t position = Locate(*current_, slot);
            if (!best || position < *best) best = position;
        });
        if (best) return {true, *best};
    }

    // Where the records stand in an order by the field (slotAt(0), slotAt(1), ...), `at` the
    // first not before the key: the first match in the current order, or the miss.
    auto answer = [&](const Order& current, size_t at, auto slotAt) -> FindOutcome {
        std::optional<size_t> best;
        for (size_t i = at; i < count && matches(slotAt(i)); ++i) {
            const size_t position = Locate(current, slotAt(i));
            if (!best || position < *best) best = position;
        }
        if (best) return {true, *best};
        if (count == 0) return {false, 0};
        return {false, Locate(current, slotAt(at > 0 ? at - 1 : 0))};
    };

    const bool indexed = std::any_of(sorted_.begin(), sorted_.end(), [&](const auto& order) {
        return order->fields == std::vector<int32_t>{field};
    });
    // An order by the field kept from an earlier opening of this very file is searched where
    // it is kept: that costs less than a scan of the records, or than a copy of the order.
    if (!indexed) {
        std::optional<FindOutcome> found;
        const bool kept =
            cachedOrders_.Use({field}, base_.view(), [&](const std::vector<uint32_t>& slots) {
                const auto first = std::partition_point(slots.begin(), slots.end(), before);
                found = answer(*current_, static_cast<size_t>(first - slots.begin()),
                               [&](size_t i) { return slots[i]; });
            });
        if (kept) return *found;
    }
    if (!indexed && unindexedFinds_[field] < kScansBeforeIndex) {
        ++unindexedFinds_[field];
        // A scan of its own for each kind of match, so that each tests records in a tight loop.
        const size_t at = prefix      ? current_->sequence.FindIf(startsWith)
                          : matchable ? ScanForEqual(field, keyBytes)
                                      : count;
        if (at < count) return {true, at};
    }
    Order* const current = current_;
    const Order& index = OrderOf({field});
    return answer(*current, index.sequence.LowerBound(before),
                  [&](size_t i) { return index.sequence.At(i); });
}

codec::Result<Bytes> RecordTable::Serialize(uint32_t modificationNumber,
                                            uint32_t modificationDate) const {
    pdb::PdbHeader header = header_;
    header.modificationNumber = modificationNumber;
    header.modificationDate = modificationDate;
    header.uniqueIdSeed = std::max(header_.uniqueIdSeed, NextUniqueId());
    std::vector<pdb::PdbEntry> entries;
    entries.reserve(Count());
    fileOrder_.sequence.ForEach([&](uint32_t slot) {
        const RecordSlots::Slot s = slots_[slot];
        entries.push_back(
            {static_cast<uint8_t>(s.attributes), s.uniqueId, 0, 0, RecordBytes(slot)});
    });
    return pdb::WritePdb(header, appInfo_, sortInfo_, entries);
}

void RecordTable::Adopt(Bytes file) {
    auto parsed = pdb::ParsePdb(file);
    assert(parsed.ok() && parsed.value().EntryCount() == Count());
    header_ = parsed.value().header;
    // Slots are renumbered in file order, so every order is remapped the same way.
    std::vector<uint32_t> renumber(slots_.size(), 0);
    uint32_t next = 0;
    fileOrder_.sequence.ForEach([&](uint32_t slot) { renumber[slot] = next++; });
    auto map = [&](uint32_t slot) { return renumber[slot]; };
    fileOrder_.sequence.AssignIdentity(Count());  // the slots now follow the file
    for (auto& order : sorted_) order->sequence.Remap(map);
    for (auto& [id, slot] : ids_) slot = renumber[slot];
    base_ = FileBuffer(file);
    cachedOrders_.Forget();  // these bytes are no longer the ones the file was known by
    slots_.ReadList(base_.view(), Count());
    arena_ = Bytes();
    keyIndex_.reset();  // the slots were renumbered
    CheckInvariants(true);
}

}  // namespace horavel::store
