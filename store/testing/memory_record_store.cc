/*
 * Implements the store interface over the in-memory maps declared with the class. Every handle
 * names a Cursor holding its database path, current index, last status and any staged record. Most
 * operations resolve the handle through HandleState and DatabaseOf, which reports the call to
 * onCall and throws for an unknown handle or a deleted database. Writes run as AddRecord or
 * EditRecord, then SetField or WriteRecord, then UpdateRecord. Values are staged on the cursor and
 * reach the database only when UpdateRecord commits them, after a packing check through the record
 * codec.
 */
#include "store/testing/memory_record_store.h"

#include "horavel/codec/record_codec.h"

namespace horavel::store::testing {
namespace {

// Gives the value a field of the named type starts with. CheckShape also uses it to learn which
// variant alternative a type name stands for, and any other type name throws StoreError 1507.
FieldValue EmptyOfType(const std::string& type) {
    if (type == "String") return std::string();
    if (type == "Date") return codec::kFirstStorableDate;  // as the engine starts a record
    if (type == "Currency") return Currency{};
    if (type == "Long") return int32_t{0};
    if (type == "Integer") return int16_t{0};
    if (type == "Double") return 0.0;
    if (type == "Boolean") return false;
    throw StoreError(1507, "Unknown Field Type " + type);
}

// Packs the values as the engine does at a commit: a value the record format cannot hold (a
// date outside 1904..2040, say) is refused with the conversion's number.
int32_t PackingRefusal(const MemoryRecordStore::Database& db, const RecordStruct& values) {
    // The schema is rebuilt from the database's names and types on each call; the encoder's error
    // number is returned, with 0 meaning the values pack.
    codec::SchemaBlock schema;
    for (size_t i = 0; i < db.types.size(); ++i) {
        schema.fields.push_back({db.names[i], codec::FieldTypeFromName(db.types[i])});
    }
    const auto packed = codec::EncodeRecord(values, schema, codec::Flavour::kDesktop);
    return packed ? 0 : packed.error().number;
}

}  // namespace

MemoryRecordStore::Cursor& MemoryRecordStore::HandleState(Handle handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) throw StoreError(5, "Unknown handle " + std::to_string(handle));
    return it->second;
}

const MemoryRecordStore::Cursor& MemoryRecordStore::HandleState(Handle handle) const {
    auto it = handles_.find(handle);
    if (it == handles_.end()) throw StoreError(5, "Unknown handle " + std::to_string(handle));
    return it->second;
}

// onCall runs before the database lookup, so a test's throwing callback stops the operation before
// any state changes. A handle still open on a database removed by DeleteDatabase throws StoreError
// 5 here.
MemoryRecordStore::Database& MemoryRecordStore::DatabaseOf(Handle handle, std::string_view op) {
    Cursor& c = HandleState(handle);
    if (onCall) onCall(op, c.path);
    auto it = databases_.find(c.path);
    if (it == databases_.end()) throw StoreError(5, "Database was deleted: " + c.path);
    return it->second;
}

MemoryRecordStore::Record& MemoryRecordStore::Current(Handle handle) {
    Database& db = DatabaseOf(handle, "Current");
    const size_t index = HandleState(handle).index;
    // The index may sit one past the last record, after MoveNext runs off the end or on an empty
    // database; then there is no current record and StoreError 3021 is thrown.
    if (index >= db.records.size()) throw StoreError(3021, "No current record");
    return db.records[index];
}

void MemoryRecordStore::CheckShape(const Database& db, const RecordStruct& record) const {
    // A structure must match the table member for member: the same count and, for each member, the
    // same variant alternative as that field's empty value.
    if (record.size() != db.types.size()) throw StoreError(13, "Structure does not match");
    for (size_t i = 0; i < record.size(); ++i) {
        if (record[i].index() != EmptyOfType(db.types[i]).index()) {
            throw StoreError(13, "Structure member " + std::to_string(i) + " has the wrong type");
        }
    }
}

// The mode and option arguments are ignored. A missing database gives handle 0 rather than an
// exception, and handle numbers only grow, so a closed handle is never reused.
Handle MemoryRecordStore::Open(int32_t, const std::string& path, int32_t, int32_t, int32_t, int32_t,
                               int32_t) {
    if (onCall) onCall("Open", path);
    if (!Exists(path)) return 0;
    const Handle h = nextHandle_++;
    handles_[h].path = path;
    return h;
}

// Any staged, uncommitted values are dropped along with the cursor.
void MemoryRecordStore::Close(Handle handle) {
    Cursor& c = HandleState(handle);
    if (onCall) onCall("Close", c.path);
    handles_.erase(handle);
}

void MemoryRecordStore::SetDurability(Handle handle, Durability durability) {
    HandleState(handle).durability = durability;
}

int32_t MemoryRecordStore::RecordCount(Handle handle) {
    return static_cast<int32_t>(DatabaseOf(handle, "RecordCount").records.size());
}

bool MemoryRecordStore::MoveFirst(Handle handle) {
    Database& db = DatabaseOf(handle, "MoveFirst");
    // Index 0 is set even on an empty database, where AtEnd then reports true.
    HandleState(handle).index = 0;
    return !db.records.empty();
}

bool MemoryRecordStore::MoveNext(Handle handle) {
    Database& db = DatabaseOf(handle, "MoveNext");
    Cursor& c = HandleState(handle);
    // The index stops at one past the last record, so repeated MoveNext calls at the end keep
    // returning false.
    if (c.index < db.records.size()) ++c.index;
    return c.index < db.records.size();
}

// Linear search by record id; on failure the cursor stays where it was and only the status
// changes.
bool MemoryRecordStore::MoveToId(Handle handle, uint32_t recordId) {
    Database& db = DatabaseOf(handle, "MoveToId");
    Cursor& c = HandleState(handle);
    for (size_t i = 0; i < db.records.size(); ++i) {
        if (db.records[i].id == recordId) {
            c.index = i;
            c.status = kStatusFound;
            return true;
        }
    }
    c.status = kStatusKeyNotFound;
    return false;
}

bool MemoryRecordStore::MoveToIndex(Handle handle, int32_t index) {
    Database& db = DatabaseOf(handle, "MoveToIndex");
    if (index < 0 || static_cast<size_t>(index) >= db.records.size()) return false;
    HandleState(handle).index = static_cast<size_t>(index);
    return true;
}

bool MemoryRecordStore::AtEnd(Handle handle) {
    Database& db = DatabaseOf(handle, "AtEnd");
    return HandleState(handle).index >= db.records.size();
}

bool MemoryRecordStore::FindKey(Handle handle, int32_t field, std::string_view key) {
    Database& db = DatabaseOf(handle, "FindKey");
    Cursor& c = HandleState(handle);
    for (size_t i = 0; i < db.records.size(); ++i) {
        // at() throws std::out_of_range for a field the record lacks. A field that is not a String
        // never matches, and the first match in adding order wins.
        const auto* text = std::get_if<std::string>(&db.records[i].fields.at(field));
        if (text != nullptr && *text == key) {
            c.index = i;
            c.status = kStatusFound;
            return true;
        }
    }
    c.status = kStatusKeyNotFound;
    return false;
}

bool MemoryRecordStore::AddRecord(Handle handle) {
    Database& db = DatabaseOf(handle, "AddRecord");
    Cursor& c = HandleState(handle);
    c.pending = Cursor::Pending::kAdd;
    c.staged.clear();
    // Staged values start as each type's empty value; nothing is added to the database until
    // UpdateRecord.
    for (const auto& t : db.types) c.staged.push_back(EmptyOfType(t));
    return true;
}

bool MemoryRecordStore::EditRecord(Handle handle) {
    Record& r = Current(handle);
    Cursor& c = HandleState(handle);
    c.pending = Cursor::Pending::kEdit;
    // The staged copy is what gets edited, so the record keeps its old values until UpdateRecord.
    c.staged = r.fields;
    return true;
}

bool MemoryRecordStore::UpdateRecord(Handle handle) {
    Database& db = DatabaseOf(handle, "UpdateRecord");
    Cursor& c = HandleState(handle);
    // An update with no AddRecord or EditRecord pending leaves status 3002 and changes nothing.
    if (c.pending == Cursor::Pending::kNone) {
        c.status = 3002;
        return false;
    }
    if (const int32_t refusal = PackingRefusal(db, c.staged); refusal != 0) {
        c.status = refusal;  // the values stay pending, as in the engine
        return false;
    }
    c.status = kStatusFound;
    if (c.pending == Cursor::Pending::kAdd) {
        // A new record takes the next id, which is not reused after deletions; it is marked
        // changed and becomes current.
        db.records.push_back({db.nextId++, kAttributeChanged, c.staged});
        c.index = db.records.size() - 1;
    } else if (c.pending == Cursor::Pending::kEdit) {
        // The edit lands on the record current at this call; Current throws 3021 if there is none.
        Record& r = Current(handle);
        r.fields = c.staged;
        r.attributes |= kAttributeChanged;
    }
    c.pending = Cursor::Pending::kNone;
    return true;
}

uint32_t MemoryRecordStore::RecordId(Handle handle) {
    return Current(handle).id;
}

int32_t MemoryRecordStore::RecordIndex(Handle handle) {
    // Called only for its check: throws StoreError 3021 when there is no current record.
    Current(handle);
    return static_cast<int32_t>(HandleState(handle).index);
}

bool MemoryRecordStore::GetField(Handle handle, int32_t field, FieldValue& value) {
    Database& db = DatabaseOf(handle, "GetField");
    // With kTypeFormBit set, the field's type name is returned instead of its value, and no
    // current record is needed.
    if (field & kTypeFormBit) {
        const int32_t f = field & ~kTypeFormBit;
        if (f < 0 || static_cast<size_t>(f) >= db.types.size()) return false;
        value = db.types[f];
        return true;
    }
    const Record& r = Current(handle);
    if (field < 0 || static_cast<size_t>(field) >= r.fields.size()) return false;
    value = r.fields[field];
    return true;
}

// Only reported: the records stay in adding order.
void MemoryRecordStore::OrderByField(Handle handle, int32_t) {
    DatabaseOf(handle, "OrderBy");
}

int32_t MemoryRecordStore::LastStatus(Handle handle) {
    return HandleState(handle).status;
}

Handle MemoryRecordStore::CreateDatabase(const std::string& path, uint32_t typeCode,
                                         uint32_t creatorCode) {
    if (onCall) onCall("CreateDatabase", path);
    // A new database has no fields until CreateTable, and it comes back already open.
    if (Exists(path)) throw StoreError(58, "Database exists: " + path);
    Database& db = databases_[path];
    db.type = typeCode;
    db.creator = creatorCode;
    const Handle h = nextHandle_++;
    handles_[h].path = path;
    return h;
}

Handle MemoryRecordStore::CreateScratchDatabase(const std::string& path, uint32_t typeCode,
                                                uint32_t creatorCode) {
    const Handle h = CreateDatabase(path, typeCode, creatorCode);
    // Differs from CreateDatabase only in marking the handle's durability as scratch.
    HandleState(h).durability = Durability::kScratch;
    return h;
}

bool MemoryRecordStore::OrderBy(Handle handle, std::string_view) {
    DatabaseOf(handle, "OrderBy");
    return true;
}

bool MemoryRecordStore::CreateTable(Handle handle, std::string_view, std::string_view definition) {
    Database& db = DatabaseOf(handle, "CreateTable");
    Cursor& c = HandleState(handle);
    // Refused as the engine refuses them: a second table, or a definition that does not parse.
    const auto fields = codec::ParseTableDefinition(definition);
    // Status 3006 is set for a second table on the database; 3007 is set for a definition that
    // does not parse or defines no field.
    if (!db.types.empty() || !fields || fields.value().empty()) {
        c.status = db.types.empty() ? 3007 : 3006;
        return false;
    }
    for (const auto& field : fields.value()) {
        db.names.push_back(field.name);
        db.types.push_back(std::string(codec::FieldTypeName(field.type)));
    }
    c.status = kStatusFound;
    return true;
}

// Handles open on the path stay open; their next use throws StoreError 5 from DatabaseOf.
bool MemoryRecordStore::DeleteDatabase(const std::string& path, int32_t, int32_t) {
    if (onCall) onCall("DeleteDatabase", path);
    return databases_.erase(path) != 0;
}

bool MemoryRecordStore::DeleteRecord(Handle handle, int32_t) {
    // Checked first, so that deleting with no current record throws 3021. After the erase the
    // index stays put, so the following record becomes current, or the end when the last was
    // removed.
    Current(handle);
    Database& db = DatabaseOf(handle, "DeleteRecord");
    db.records.erase(db.records.begin() + static_cast<ptrdiff_t>(HandleState(handle).index));
    return true;
}

bool MemoryRecordStore::ReadRecord(Handle handle, RecordStruct& record) {
    Database& db = DatabaseOf(handle, "ReadRecord");
    // The caller's structure must already have the table's shape; its values serve only that check
    // and are then overwritten.
    CheckShape(db, record);
    record = Current(handle).fields;
    return true;
}

bool MemoryRecordStore::WriteRecord(Handle handle, const RecordStruct& record) {
    Database& db = DatabaseOf(handle, "WriteRecord");
    Cursor& c = HandleState(handle);
    // Without AddRecord or EditRecord pending, nothing is staged and false is returned; a shape
    // mismatch throws StoreError 13.
    if (c.pending == Cursor::Pending::kNone) return false;
    CheckShape(db, record);
    c.staged = record;
    return true;
}

uint8_t MemoryRecordStore::RecordAttributes(Handle handle) {
    return Current(handle).attributes;
}

bool MemoryRecordStore::SetField(Handle handle, int32_t field, const FieldValue& value) {
    DatabaseOf(handle, "SetField");
    Cursor& c = HandleState(handle);
    // Replaces one staged member with no type check here; only the pending state and the index are
    // checked.
    if (c.pending == Cursor::Pending::kNone || field < 0 ||
        static_cast<size_t>(field) >= c.staged.size()) {
        return false;
    }
    c.staged[field] = value;
    return true;
}

int32_t MemoryRecordStore::FieldCount(Handle handle) {
    return static_cast<int32_t>(DatabaseOf(handle, "FieldCount").types.size());
}

}  // namespace horavel::store::testing
