/*
 * Declares an in-memory RecordStore for tests, built on two maps. databases_ holds each Database
 * by path, with its field names, type names and records in adding order. handles_ maps each open
 * handle to a Cursor over one path. The public accessors let a test inspect databases and handles
 * outside the interface, and onCall lets it observe or interrupt calls. Handles start at 1, so 0
 * can mean none, as Open and HandleOn return it.
 */
#pragma once
// A record store held in memory, for tests that need to see or disturb each call: every
// operation is reported to `onCall` (which may throw to simulate a failing store) before it
// runs. Key searches match field 0 exactly; the order is the order of adding.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/record_store.h"

namespace horavel::store::testing {

class MemoryRecordStore : public RecordStore {
  public:
    // attributes gains kAttributeChanged whenever UpdateRecord commits the record.
    struct Record {
        uint32_t id = 0;
        uint8_t attributes = 0;
        RecordStruct fields;
    };
    // names and types run in parallel, one entry per field, and stay empty until CreateTable; type
    // and creator are kept as given to CreateDatabase.
    struct Database {
        uint32_t type = 0, creator = 0;
        std::vector<std::string> names;
        std::vector<std::string> types;
        std::vector<Record> records;
        // Ids start at 1 and only grow, so a deleted record's id is not handed out again.
        uint32_t nextId = 1;
    };

    // Called with the operation's name and the database path before every operation.
    std::function<void(std::string_view op, const std::string& path)> onCall;

    bool Exists(const std::string& path) const { return databases_.count(path) != 0; }
    const Database& database(const std::string& path) const { return databases_.at(path); }
    int OpenHandleCount() const { return static_cast<int>(handles_.size()); }
    // Throws StoreError 5 for a handle that is not open.
    Durability durability(Handle h) const { return HandleState(h).durability; }
    // The handle open on `path`; 0 when none is.
    Handle HandleOn(const std::string& path) const {
        // Handles are scanned in increasing order, so with several handles on one path the lowest
        // is returned.
        for (const auto& [h, state] : handles_)
            if (state.path == path) return h;
        return 0;
    }

    Handle Open(int32_t mode, const std::string& path, int32_t, int32_t, int32_t, int32_t,
                int32_t options) override;
    void Close(Handle handle) override;
    void SetDurability(Handle handle, Durability durability) override;
    int32_t RecordCount(Handle handle) override;
    bool MoveFirst(Handle handle) override;
    bool MoveNext(Handle handle) override;
    bool MoveToId(Handle handle, uint32_t recordId) override;
    bool MoveToIndex(Handle handle, int32_t index) override;
    bool AtEnd(Handle handle) override;
    bool FindKey(Handle handle, int32_t field, std::string_view key) override;
    bool AddRecord(Handle handle) override;
    bool EditRecord(Handle handle) override;
    bool UpdateRecord(Handle handle) override;
    uint32_t RecordId(Handle handle) override;
    int32_t RecordIndex(Handle handle) override;
    bool GetField(Handle handle, int32_t field, FieldValue& value) override;
    void OrderByField(Handle handle, int32_t field) override;
    int32_t LastStatus(Handle handle) override;
    Handle CreateDatabase(const std::string& path, uint32_t typeCode,
                          uint32_t creatorCode) override;
    Handle CreateScratchDatabase(const std::string& path, uint32_t typeCode,
                                 uint32_t creatorCode) override;
    bool OrderBy(Handle handle, std::string_view fields) override;
    bool CreateTable(Handle handle, std::string_view name, std::string_view definition) override;
    bool DeleteDatabase(const std::string& path, int32_t, int32_t) override;
    bool DatabaseExists(const std::string& path) override { return Exists(path); }
    bool DeleteRecord(Handle handle, int32_t mode) override;
    bool ReadRecord(Handle handle, RecordStruct& record) override;
    bool WriteRecord(Handle handle, const RecordStruct& record) override;
    uint8_t RecordAttributes(Handle handle) override;
    bool SetField(Handle handle, int32_t field, const FieldValue& value) override;
    int32_t FieldCount(Handle handle) override;

  private:
    // An index equal to the record count means no current record; status keeps the outcome of the
    // last search, update or table creation for LastStatus.
    struct Cursor {
        std::string path;
        size_t index = 0;
        int32_t status = kStatusFound;
        Durability durability = Durability::kBatched;
        // Records whether staged belongs to a new or an edited record; with kNone, SetField,
        // WriteRecord and UpdateRecord refuse.
        enum class Pending { kNone, kAdd, kEdit } pending = Pending::kNone;
        RecordStruct staged;
    };
    Cursor& HandleState(Handle handle);
    const Cursor& HandleState(Handle handle) const;
    Database& DatabaseOf(Handle handle, std::string_view op);
    Record& Current(Handle handle);
    void CheckShape(const Database& db, const RecordStruct& record) const;

    std::map<std::string, Database> databases_;
    std::map<Handle, Cursor> handles_;
    Handle nextHandle_ = 1;
};

}  // namespace horavel::store::testing
