/*
 * Keeps one session per handle, each holding an open Database, a cursor position into the table's
 * current order, a pending add or edit with its values, one fully decoded record and the field
 * starts of one record. Open and Create calls hand a database to Adopt for a new handle, and every
 * other call finds its session through Get. A write needs AddRecord or EditRecord first, then any
 * WriteRecord or SetField, then UpdateRecord; every move goes through Moved, which drops the
 * pending values. Refuse sets the session's status and returns false, while Fail sets it and
 * throws StoreError. Each commit clears both record caches, because slots can renumber.
 */
#include "store_engine.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <filesystem>

#include "big_endian.h"
#include "database_paths.h"
#include "horavel/codec/errors.h"
#include "horavel/codec/record_codec.h"
#include "horavel/codec/windows1252.h"
#include "store_errors.h"

namespace horavel::store {
namespace {

// Every decode, encode and text conversion in this file uses this one flavour.
constexpr auto kFlavour = codec::Flavour::kDesktop;

// The value a field of this type holds before anything is written to it.
FieldValue EmptyValue(int32_t type) {
    // Any type not listed yields monostate, which HoldsTypeOf then treats as the only matching
    // value.
    switch (type) {
        case codec::kFieldString:
            return std::string();
        case codec::kFieldDate:
            return codec::DateTime::FromSerial(static_cast<double>(codec::kEpoch1904Serial));
        case codec::kFieldCurrency:
            return Currency{0};
        case codec::kFieldLong:
            return int32_t{0};
        case codec::kFieldInteger:
            return int16_t{0};
        case codec::kFieldDouble:
            return 0.0;
        case codec::kFieldBoolean:
            return false;
        default:
            return std::monostate{};
    }
}

// Matches by variant alternative, not by value. An int32_t given for a kFieldInteger field fails,
// because that field's empty value is int16_t; for an unknown type only a monostate value matches.
bool HoldsTypeOf(const FieldValue& value, int32_t type) {
    return EmptyValue(type).index() == value.index();
}

// "2, 0, 1", "0 ,1", "7, 0 , 1": field numbers separated by commas, blanks anywhere around
// them. Blank text is the file order.
std::optional<std::vector<int32_t>> ParseFieldList(std::string_view text, int32_t fieldCount) {
    std::vector<int32_t> fields;
    // Empty or all-blank text returns the empty list, meaning the file order.
    if (text.find_first_not_of(' ') == std::string_view::npos) return fields;
    size_t start = 0;
    // The loop runs while start is at most the size, so a trailing comma yields one more, empty
    // item, which is refused. For "0 ,1": item "0 " trims to 0, start becomes 3, the last item "1"
    // gives 1, start becomes 5 and the loop ends.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view item = text.substr(start, comma - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        int32_t field = -1;
        // The end check refuses trailing characters such as "1x", and the range check refuses
        // numbers outside [0, fieldCount). Repeated numbers such as "2,2" are not refused here.
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), field);
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() || field < 0 ||
            field >= fieldCount)
            return std::nullopt;
        fields.push_back(field);
        start = comma + 1;
    }
    return fields;
}

// The value of one field of a record that decodes, read where it begins: numbers as the
// field readers give them, without their bounds checks (the record was found whole), and a
// text reusing the storage of a text in `value`.
void ValueAt(int32_t type, codec::ByteView record, size_t pos, FieldValue& value) {
    // The caller has already found this record whole, so each read starts at `pos` with no length
    // check.
    const uint8_t* at = record.data() + pos;
    switch (type) {
        case codec::kFieldString: {
            auto* text = std::get_if<std::string>(&value);
            // A string already held keeps its storage; any other alternative is replaced by an
            // empty string first.
            if (text == nullptr) text = &value.emplace<std::string>();
            (void)codec::ReadStringInto(record, pos, *text);
            return;
        }
        case codec::kFieldInteger:
            value = static_cast<int16_t>(pdb::Get16(at));
            return;
        case codec::kFieldLong:
            value = static_cast<int32_t>(pdb::Get32(at));
            return;
        case codec::kFieldDate:
            value = codec::DecodeDateSeconds(pdb::Get32(at));
            return;
        case codec::kFieldDouble:
            // The eight bytes are reinterpreted as a double, and currency keeps the same 64 bits
            // as a signed integer.
            value = std::bit_cast<double>(pdb::Get64(at));
            return;
        case codec::kFieldCurrency:
            value = Currency{static_cast<int64_t>(pdb::Get64(at))};
            return;
        case codec::kFieldBoolean:
            value = *at != 0;
            return;
        default:  // no record of a table holding another type decodes
            return;
    }
}

}  // namespace

// Each open database is closed, and close failures are discarded here.
StoreEngine::~StoreEngine() {
    for (auto& [handle, session] : sessions_) (void)session.db->Close();
}

// A hit on the remembered handle skips the map lookup. Close clears lastSession_ before erasing,
// so a closed handle falls through to the lookup and throws.
StoreEngine::Session& StoreEngine::Get(Handle handle) {
    // Walks and finds call many times in a row with one handle.
    if (handle == lastHandle_ && lastSession_ != nullptr) return *lastSession_;
    const auto it = sessions_.find(handle);
    if (it == sessions_.end())
        throw StoreError(kErrorUnknownHandle,
                         "no database is open with the handle " + std::to_string(handle));
    lastHandle_ = handle;
    lastSession_ = &it->second;
    return it->second;
}

// Always throws. The session is null when no handle exists yet, so only the exception carries the
// error.
void StoreEngine::Fail(Session* s, const codec::Error& error) {
    if (s != nullptr) s->lastStatus = error.number;
    throw StoreError(error.number, error.description);
}

// Only the status changes: the position and any pending values stay as they were.
bool StoreEngine::Refuse(Session& s, int32_t number) {
    s.lastStatus = number;
    return false;
}

Handle StoreEngine::Adopt(std::unique_ptr<Database> db) {
    const Handle handle = nextHandle_++;
    Session& s = sessions_[handle];
    s.db = std::move(db);
    return handle;
}

// No slot once the position has reached Count, for example after MoveNext past the last record.
std::optional<uint32_t> StoreEngine::CurrentSlot(Session& s) const {
    if (s.position >= s.db->table().Count()) return std::nullopt;
    return s.db->table().SlotAt(s.position);
}

const RecordStruct& StoreEngine::Decoded(Session& s, uint32_t slot) {
    // decodedSlot is cleared before decoding, so if DecodeInto throws on a damaged record, the
    // half-filled s.decoded is never taken as that slot's record.
    if (s.decodedSlot != slot) {
        s.decodedSlot.reset();
        DecodeInto(s, slot, s.decoded);
        s.decodedSlot = slot;
    }
    return s.decoded;
}

// A record that does not decode always throws through FailDamaged, so the caller never sees a
// partial record.
void StoreEngine::DecodeInto(Session& s, uint32_t slot, RecordStruct& record) {
    const RecordTable& table = s.db->table();
    if (auto ok =
            codec::DecodeRecordInto(table.RecordBytes(slot), table.schema(), kFlavour, record);
        !ok)
        FailDamaged(s, slot, ok.error());
}

// A few fields of each record of a walk (totals, a lookup's one column) cost a field each, not
// a record each. The record is first checked to decode, once: a record fails to decode only
// when a field's type is not one this store reads or its bytes do not hold every field. A
// damaged record so fails whichever field is asked, with the decoder's own account of the
// damage, and never reads as a figure.
void StoreEngine::ReadField(Session& s, uint32_t slot, int32_t field, FieldValue& value) {
    // When this slot's record is already decoded whole, the field is copied from it.
    if (s.decodedSlot == slot) {
        value = s.decoded[field];
        return;
    }
    const RecordTable& table = s.db->table();
    const codec::ByteView record = table.RecordBytes(slot);
    // Field starts are computed once per record and reused for its other fields. Whether the
    // table's types decode is worked out once per table, and CreateTable resets it.
    if (s.wholeSlot != slot) {
        if (!s.typesDecode) {
            s.typesDecode = std::all_of(
                table.schema().fields.begin(), table.schema().fields.end(),
                [](const auto& f) { return codec::CheckConvertible(f.type, kFlavour).ok(); });
        }
        if (!*s.typesDecode || !table.layout().Starts(record, s.fieldStarts)) {
            // The stale starts are dropped before the full decode, so a throw cannot leave them
            // marked as valid for this slot.
            s.wholeSlot.reset();
            value = Decoded(s, slot)[field];  // fails, saying what is wrong
            return;
        }
        s.wholeSlot = slot;
    }
    // The start recorded for `field` and its type from the layout are enough to read the value in
    // place.
    ValueAt(table.layout().type(field), record, s.fieldStarts[field], value);
}

// The message names the record by unique id and the database by its file path, and the status
// becomes kErrorDamagedDatabase.
void StoreEngine::FailDamaged(Session& s, uint32_t slot, const codec::Error& error) {
    Fail(&s, StoreFailure(kErrorDamagedDatabase,
                          "damaged record " + std::to_string(s.db->table().UniqueId(slot)) +
                              " in " + s.db->paths().file + ": " + error.description));
}

// The position is clamped to Count, which stands for past the end. Any move drops an unsaved add
// or edit and resets the status to found.
void StoreEngine::Moved(Session& s, size_t position) {
    s.position = std::min(position, s.db->table().Count());
    s.pending = Pending::kNone;
    s.lastStatus = kStatusFound;
}

// If the commit fails it throws before the reset, so the caches survive a failed commit.
void StoreEngine::CommitOrFail(Session& s, const JournalCommit& commit) {
    auto committed = s.db->Commit(commit);
    if (!committed) Fail(&s, committed.error());
    // The record changed, and slots move when the journal folds.
    s.decodedSlot.reset();
    s.wholeSlot.reset();
}

// The unused parameters are ignored. An error throws, a null database gives handle 0, and
// otherwise a new handle is returned.
Handle StoreEngine::Open(int32_t, const std::string& path, int32_t, int32_t, int32_t, int32_t,
                         int32_t) {
    auto db = Database::Open(path);
    if (!db) Fail(nullptr, db.error());
    if (!db.value()) return 0;
    return Adopt(std::move(db).value());
}

// The session is erased even when closing fails, so the error is thrown with no session to hold
// its status.
void StoreEngine::Close(Handle handle) {
    Session& s = Get(handle);
    const codec::Status closed = s.db->Close();
    if (lastSession_ == &s) lastSession_ = nullptr;
    sessions_.erase(handle);
    if (!closed) Fail(nullptr, closed.error());
}

void StoreEngine::SetDurability(Handle handle, Durability durability) {
    Session& s = Get(handle);
    if (auto ok = s.db->SetDurability(durability); !ok) Fail(&s, ok.error());
    s.lastStatus = kStatusFound;
}

int32_t StoreEngine::RecordCount(Handle handle) {
    return static_cast<int32_t>(Get(handle).db->table().Count());
}

// Returns false on an empty table, leaving the position at Count.
bool StoreEngine::MoveFirst(Handle handle) {
    Session& s = Get(handle);
    Moved(s, 0);
    return !AtEnd(handle);
}

// Past the end the clamp keeps the position at Count, so repeated calls stay there and return
// false.
bool StoreEngine::MoveNext(Handle handle) {
    Session& s = Get(handle);
    Moved(s, s.position + 1);
    s.db->table().Prefetch(s.position);
    return !AtEnd(handle);
}

// An unknown id is refused, and the position and pending values stay as they were.
bool StoreEngine::MoveToId(Handle handle, uint32_t recordId) {
    Session& s = Get(handle);
    const auto slot = s.db->table().SlotOfId(recordId);
    if (!slot) return Refuse(s, kErrorNoCurrentRecord);
    Moved(s, s.db->table().PositionOf(*slot));
    return true;
}

// Only [0, Count) is accepted, so 0 on an empty table is refused.
bool StoreEngine::MoveToIndex(Handle handle, int32_t index) {
    Session& s = Get(handle);
    if (index < 0 || static_cast<size_t>(index) >= s.db->table().Count())
        return Refuse(s, kErrorNoCurrentRecord);
    Moved(s, static_cast<size_t>(index));
    return true;
}

bool StoreEngine::AtEnd(Handle handle) {
    Session& s = Get(handle);
    return s.position >= s.db->table().Count();
}

bool StoreEngine::FindKey(Handle handle, int32_t field, std::string_view key) {
    Session& s = Get(handle);
    if (field < 0 || field >= s.db->table().layout().count())
        return Refuse(s, kErrorFieldOutOfRange);
    // A miss gives position Count, which leaves the cursor at the end; the status then set by
    // Moved is overwritten with key-not-found.
    const FindOutcome found = s.db->table().Find(field, key);
    Moved(s, found.position);
    s.lastStatus = found.found ? kStatusFound : kStatusKeyNotFound;
    return found.found;
}

// Refused until a table exists. The pending values start as each field's empty value, for example
// "" and 0 for a text and a long field.
bool StoreEngine::AddRecord(Handle handle) {
    Session& s = Get(handle);
    const RecordTable& table = s.db->table();
    if (!table.hasTable()) return Refuse(s, kErrorNoTable);
    s.pending = Pending::kAdd;
    s.pendingId = 0;
    s.pendingValues.clear();
    for (const auto& field : table.schema().fields)
        s.pendingValues.push_back(EmptyValue(field.type));
    s.lastStatus = kStatusFound;
    return true;
}

bool StoreEngine::EditRecord(Handle handle) {
    Session& s = Get(handle);
    const auto slot = CurrentSlot(s);
    if (!slot) return Refuse(s, kErrorNoCurrentRecord);
    // The pending edit keeps the record's unique id rather than its slot, so UpdateRecord can find
    // the record again after slots renumber.
    s.pendingValues = Decoded(s, *slot);
    s.pending = Pending::kEdit;
    s.pendingId = s.db->table().UniqueId(*slot);
    s.lastStatus = kStatusFound;
    return true;
}

// Needs a pending add or edit. A wrong member count or any member of the wrong alternative throws
// rather than refusing, and the whole structure replaces the pending values.
bool StoreEngine::WriteRecord(Handle handle, const RecordStruct& record) {
    Session& s = Get(handle);
    if (s.pending == Pending::kNone) return Refuse(s, kErrorNothingPending);
    const auto& fields = s.db->table().schema().fields;
    if (record.size() != fields.size())
        Fail(&s, StoreFailure(kErrorStructureMismatch,
                              "the record structure has " + std::to_string(record.size()) +
                                  " members for a table of " + std::to_string(fields.size()) +
                                  " fields"));
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!HoldsTypeOf(record[i], fields[i].type))
            Fail(&s, StoreFailure(kErrorStructureMismatch,
                                  "member " + std::to_string(i) + " of the record structure is " +
                                      "not a " + std::string(codec::FieldTypeName(fields[i].type)) +
                                      " value for the field " + fields[i].name));
    }
    s.pendingValues = record;
    s.lastStatus = kStatusFound;
    return true;
}

bool StoreEngine::SetField(Handle handle, int32_t field, const FieldValue& value) {
    Session& s = Get(handle);
    if (s.pending == Pending::kNone) return Refuse(s, kErrorNothingPending);
    const auto& fields = s.db->table().schema().fields;
    if (field < 0 || static_cast<size_t>(field) >= fields.size())
        return Refuse(s, kErrorFieldOutOfRange);
    const int32_t type = fields[field].type;
    // A value of the exact type is stored as is, and text is converted to the field's type, for
    // example "12" for a long field. Any other alternative, or text that fails to convert, is
    // refused and the pending value is unchanged.
    if (HoldsTypeOf(value, type)) {
        s.pendingValues[field] = value;
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        auto converted = codec::FieldFromText(*text, type, kFlavour);
        if (!converted) return Refuse(s, converted.error().number);
        s.pendingValues[field] = std::move(converted).value();
    } else {
        return Refuse(s, codec::kTypeMismatch);
    }
    s.lastStatus = kStatusFound;
    return true;
}

bool StoreEngine::UpdateRecord(Handle handle) {
    Session& s = Get(handle);
    if (s.pending == Pending::kNone) return Refuse(s, kErrorNothingPending);
    RecordTable& table = s.db->table();
    auto bytes = codec::EncodeRecord(s.pendingValues, table.schema(), kFlavour);
    // Encoding can fail; the refusal leaves the add or edit pending, so the caller can correct a
    // field and retry.
    if (!bytes) return Refuse(s, bytes.error().number);  // the values stay pending

    JournalCommit commit;
    commit.kind = journal::kPut;
    commit.bytes = bytes.value();
    if (s.pending == Pending::kAdd) {
        // Short-circuit order means an id is drawn only when there is still room. A full table, or
        // a NextUniqueId of 0 (every id taken), drops the pending add before throwing.
        if (table.Count() >= pdb::kMaxEntries || (commit.uniqueId = table.NextUniqueId()) == 0) {
            s.pending = Pending::kNone;
            Fail(&s,
                 StoreFailure(kErrorDatabaseFull, "the database " + s.db->paths().file +
                                                      " already holds 65,535 records, its limit"));
        }
        commit.attributes = pdb::kRecordDirty;
    } else {
        // The record may have been deleted since EditRecord, and that case is refused with the
        // edit still pending. The record keeps its attributes with the dirty bit added.
        const auto slot = table.SlotOfId(s.pendingId);
        if (!slot) return Refuse(s, kErrorNoCurrentRecord);
        commit.uniqueId = s.pendingId;
        commit.attributes = table.Attributes(*slot) | pdb::kRecordDirty;
    }
    // A successful commit ends with Moved, which clears the pending add or edit.
    CommitOrFail(s, commit);
    // The journal may have folded and renumbered slots: find the record by its id.
    Moved(s, table.PositionOf(*table.SlotOfId(commit.uniqueId)));
    return true;
}

// Gives 0 when there is no current record.
uint32_t StoreEngine::RecordId(Handle handle) {
    Session& s = Get(handle);
    const auto slot = CurrentSlot(s);
    return slot ? s.db->table().UniqueId(*slot) : 0;
}

int32_t StoreEngine::RecordIndex(Handle handle) {
    Session& s = Get(handle);
    return static_cast<int32_t>(std::min(s.position, s.db->table().Count()));
}

bool StoreEngine::GetField(Handle handle, int32_t field, FieldValue& value) {
    Session& s = Get(handle);
    const auto& fields = s.db->table().schema().fields;
    // A field number carrying kTypeFormBit asks for the field's type name instead of its value,
    // and this needs no current record.
    const bool typeForm = (field & kTypeFormBit) != 0;
    const int32_t number = field & ~kTypeFormBit;
    if (number < 0 || static_cast<size_t>(number) >= fields.size())
        return Refuse(s, kErrorFieldOutOfRange);
    if (typeForm) {
        value = std::string(codec::FieldTypeName(fields[number].type));
    } else {
        const auto slot = CurrentSlot(s);
        if (!slot) return Refuse(s, kErrorNoCurrentRecord);
        ReadField(s, *slot, number, value);
    }
    s.lastStatus = kStatusFound;
    return true;
}

// An out-of-range field throws here, where OrderBy refuses. Either way the cursor goes back to the
// first record of the new order.
void StoreEngine::OrderByField(Handle handle, int32_t field) {
    Session& s = Get(handle);
    if (field < 0 || field >= s.db->table().layout().count())
        Fail(&s, StoreFailure(kErrorFieldOutOfRange,
                              "the table has no field " + std::to_string(field)));
    s.db->table().SetOrder({field});
    Moved(s, 0);
}

bool StoreEngine::OrderBy(Handle handle, std::string_view fields) {
    Session& s = Get(handle);
    // For "1, 0", records sort by field 1, then by field 0, then by file order; blank text returns
    // to the file order.
    const auto list = ParseFieldList(fields, s.db->table().layout().count());
    if (!list) return Refuse(s, kErrorBadDefinition);
    s.db->table().SetOrder(*list);
    Moved(s, 0);
    return true;
}

int32_t StoreEngine::LastStatus(Handle handle) {
    return Get(handle).lastStatus;
}

Handle StoreEngine::CreateDatabase(const std::string& path, uint32_t typeCode,
                                   uint32_t creatorCode) {
    // Same as CreateScratchDatabase except for the durability: this one uses kSynced.
    auto db = Database::Create(path, typeCode, creatorCode, Durability::kSynced);
    if (!db) Fail(nullptr, db.error());
    if (!db.value()) return 0;
    return Adopt(std::move(db).value());
}

Handle StoreEngine::CreateScratchDatabase(const std::string& path, uint32_t typeCode,
                                          uint32_t creatorCode) {
    auto db = Database::Create(path, typeCode, creatorCode, Durability::kScratch);
    if (!db) Fail(nullptr, db.error());
    if (!db.value()) return 0;
    return Adopt(std::move(db).value());
}

bool StoreEngine::CreateTable(Handle handle, std::string_view name, std::string_view definition) {
    Session& s = Get(handle);
    // Refused when a table already exists or the definition yields no fields. The decode check is
    // reset because the field types have just changed.
    if (s.db->table().hasTable()) return Refuse(s, kErrorTableExists);
    auto fields = codec::ParseTableDefinition(definition);
    if (!fields || fields.value().empty()) return Refuse(s, kErrorBadDefinition);
    codec::SchemaBlock schema;
    schema.schemaName = std::string(name);
    schema.fields = std::move(fields).value();
    schema.fieldCount = static_cast<int16_t>(schema.fields.size());
    auto block = codec::BuildSchemaBlock(schema);
    if (!block) return Refuse(s, block.error().number);
    JournalCommit commit;
    commit.kind = journal::kTable;
    commit.bytes = block.value();
    CommitOrFail(s, commit);
    s.typesDecode.reset();
    Moved(s, 0);
    return true;
}

// The two numeric parameters are ignored; an error throws, and otherwise the result of the
// deletion is returned.
bool StoreEngine::DeleteDatabase(const std::string& path, int32_t, int32_t) {
    auto deleted = Database::Delete(path);
    if (!deleted) Fail(nullptr, deleted.error());
    return deleted.value();
}

bool StoreEngine::DatabaseExists(const std::string& path) {
    std::error_code ignored;
    // An unsafe path gives false without touching the file system, and any error from exists also
    // reads as false.
    return IsSafeDatabasePath(path) && std::filesystem::exists(DatabasePaths(path).file, ignored);
}

bool StoreEngine::DeleteRecord(Handle handle, int32_t) {
    Session& s = Get(handle);
    const auto slot = CurrentSlot(s);
    if (!slot) return Refuse(s, kErrorNoCurrentRecord);
    JournalCommit commit;
    commit.kind = journal::kDelete;
    commit.uniqueId = s.db->table().UniqueId(*slot);
    // The position is kept. After the last record is deleted, the clamp in Moved leaves the cursor
    // at the end.
    const size_t position = s.position;
    CommitOrFail(s, commit);
    Moved(s, position);  // the record that followed now stands here
    return true;
}

bool StoreEngine::ReadRecord(Handle handle, RecordStruct& record) {
    Session& s = Get(handle);
    const auto slot = CurrentSlot(s);
    if (!slot) return Refuse(s, kErrorNoCurrentRecord);
    // A cached record is copied. Decoding straight into the caller's structure leaves the session
    // cache untouched, so a later ReadField on this record decodes its fields again.
    if (s.decodedSlot == *slot) {
        record = s.decoded;
    } else {
        // A walk reads each record once: decode straight into the caller's structure, whose
        // texts keep their storage from the record before.
        DecodeInto(s, *slot, record);
    }
    s.lastStatus = kStatusFound;
    return true;
}

bool StoreEngine::ReadRecordText(Handle handle, const codec::TextForm& form, std::string& out) {
    Session& s = Get(handle);
    const auto slot = CurrentSlot(s);
    if (!slot) return Refuse(s, kErrorNoCurrentRecord);
    const RecordTable& table = s.db->table();
    // The text is appended to `out`, and a damaged record throws as in DecodeInto.
    if (auto ok =
            codec::AppendRecordText(table.RecordBytes(*slot), table.schema(), kFlavour, form, out);
        !ok)
        FailDamaged(s, *slot, ok.error());
    s.lastStatus = kStatusFound;
    return true;
}

// Gives 0 when there is no current record.
uint8_t StoreEngine::RecordAttributes(Handle handle) {
    Session& s = Get(handle);
    const auto slot = CurrentSlot(s);
    return slot ? s.db->table().Attributes(*slot) : 0;
}

int32_t StoreEngine::FieldCount(Handle handle) {
    return Get(handle).db->table().layout().count();
}

RecordStore& RecordStore::Instance() {
    // One engine per process, built on the first call.
    static StoreEngine engine;
    return engine;
}

// The code must be exactly four bytes once converted to ANSI, or the result is 0. The first
// character fills the highest byte, so "ABCD" gives 0x41424344.
uint32_t PackCode(std::string_view code) {
    const std::string ansi = codec::Utf8ToAnsi(code);
    if (ansi.size() != 4) return 0;
    uint32_t packed = 0;
    for (const char c : ansi) packed = packed << 8 | static_cast<uint8_t>(c);
    return packed;
}

}  // namespace horavel::store
