#pragma once
// The record store of this process: the handle table, each handle's cursor and the record
// being added or edited, over the open databases.

#include <map>
#include <memory>
#include <optional>

#include "database.h"
#include "store/record_store.h"

namespace horavel::store {

class StoreEngine final : public RecordStore {
  public:
    StoreEngine() = default;
    ~StoreEngine() override;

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
    bool KeepsFieldOrders() const override { return true; }
    int32_t LastStatus(Handle handle) override;
    Handle CreateDatabase(const std::string& path, uint32_t typeCode,
                          uint32_t creatorCode) override;
    Handle CreateScratchDatabase(const std::string& path, uint32_t typeCode,
                                 uint32_t creatorCode) override;
    bool OrderBy(Handle handle, std::string_view fields) override;
    bool CreateTable(Handle handle, std::string_view name, std::string_view definition) override;
    bool DeleteDatabase(const std::string& path, int32_t, int32_t) override;
    bool DatabaseExists(const std::string& path) override;
    bool DeleteRecord(Handle handle, int32_t mode) override;
    bool ReadRecord(Handle handle, RecordStruct& record) override;
    bool ReadRecordText(Handle handle, const codec::TextForm& form, std::string& out) override;
    bool WriteRecord(Handle handle, const RecordStruct& record) override;

    uint8_t RecordAttributes(Handle handle) override;
    bool SetField(Handle handle, int32_t field, const FieldValue& value) override;
    int32_t FieldCount(Handle handle) override;

  private:
    enum class Pending { kNone, kAdd, kEdit };
    struct Session {
        std::unique_ptr<Database> db;
        size_t position = 0;  // the cursor, in the current order; Count() is past the end
        Pending pending = Pending::kNone;
        uint32_t pendingId = 0;
        RecordStruct pendingValues;
        int32_t lastStatus = 0;
        // The current record decoded, while it has not changed.
        std::optional<uint32_t> decodedSlot;
        RecordStruct decoded;
        // A record found whole -- it would decode -- while it has not changed, and where each
        // of its fields begins: they are read one at a time straight from its bytes.
        std::optional<uint32_t> wholeSlot;
        std::vector<uint32_t> fieldStarts;
        // Whether the table's fields are all of types a record decodes with, once looked at.
        std::optional<bool> typesDecode;
    };

    Session& Get(Handle handle);
    Handle Adopt(std::unique_ptr<Database> db);
    std::optional<uint32_t> CurrentSlot(Session& s) const;
    const RecordStruct& Decoded(Session& s, uint32_t slot);
    void DecodeInto(Session& s, uint32_t slot, RecordStruct& record);
    void ReadField(Session& s, uint32_t slot, int32_t field, FieldValue& value);
    [[noreturn]] void FailDamaged(Session& s, uint32_t slot, const codec::Error& error);
    void Moved(Session& s, size_t position);
    bool Refuse(Session& s, int32_t number);
    [[noreturn]] void Fail(Session* s, const codec::Error& error);
    void CommitOrFail(Session& s, const JournalCommit& commit);

    std::map<Handle, Session> sessions_;
    Handle nextHandle_ = 1;
    Handle lastHandle_ = 0;  // the session Get found last
    Session* lastSession_ = nullptr;
};

}  // namespace horavel::store
