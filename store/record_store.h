#pragma once
// RecordStore: the record databases of the program's folder, as the desktop program and the
// desktop database class call them. A database is addressed by a whole-number handle (0: not
// open). Records travel as record structures whose members follow the table's fields in
// order; single fields through SetField/GetField.
//
// Expected outcomes are return values (a missing database opens as 0, a failed FindKey shows
// in LastStatus). Everything else -- an unknown handle, a failed write to disk, a damaged
// file, a structure that does not match the table -- throws StoreError, which the caller's
// error handler receives.
//
// The engine's behaviour (open order, FindKey matching, cursor after each operation,
// durability) is written down beside its implementation; see platform/recordstore.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "horavel/codec/values.h"

namespace horavel::store {

using codec::Currency;
using codec::DateTime;
using codec::FieldValue;

using Handle = int32_t;
using RecordStruct = std::vector<FieldValue>;  // one member per field, in field order

inline constexpr int32_t kStatusFound = 0;
inline constexpr int32_t kStatusKeyNotFound = -7;
inline constexpr int32_t kTypeFormBit = 0x20000000;  // GetField: ask the field's type name
inline constexpr uint8_t kAttributeChanged = 0x40;

// How a handle's commits reach the disk. Synced: on stable storage when the commit returns.
// Batched: safe from the process being killed when it returns, on stable storage at Close.
enum class Durability { kSynced, kBatched };

class StoreError : public std::runtime_error {
public:
    StoreError(int32_t number, const std::string& what)
        : std::runtime_error(what), number_(number) {}
    int32_t number() const { return number_; }

private:
    int32_t number_;
};

class RecordStore {
public:
    // The one store of this process, created on first use.
    static RecordStore& Instance();

    virtual ~RecordStore() = default;

    // Paths name a database without its extension (folder + "/" + name).
    virtual Handle Open(int32_t mode, const std::string& path, int32_t, int32_t, int32_t,
                        int32_t, int32_t options) = 0;
    virtual void Close(Handle handle) = 0;
    virtual void SetDurability(Handle handle, Durability durability) = 0;

    virtual int32_t RecordCount(Handle handle) = 0;
    virtual bool MoveFirst(Handle handle) = 0;
    virtual bool MoveNext(Handle handle) = 0;
    virtual bool MoveToId(Handle handle, uint32_t recordId) = 0;
    virtual bool MoveToIndex(Handle handle, int32_t index) = 0;
    virtual bool AtEnd(Handle handle) = 0;
    virtual bool FindKey(Handle handle, int32_t field, std::string_view key) = 0;
    virtual bool AddRecord(Handle handle) = 0;
    virtual bool EditRecord(Handle handle) = 0;
    virtual bool UpdateRecord(Handle handle) = 0;
    virtual uint32_t RecordId(Handle handle) = 0;
    virtual int32_t RecordIndex(Handle handle) = 0;
    // With kTypeFormBit set in field, stores the type name ("String", "Currency", "Date",
    // "Long", "Double") as a string.
    virtual bool GetField(Handle handle, int32_t field, FieldValue& value) = 0;
    virtual void OrderByField(Handle handle, int32_t field) = 0;
    virtual int32_t LastStatus(Handle handle) = 0;
    virtual Handle CreateDatabase(const std::string& path, uint32_t typeCode,
                                  uint32_t creatorCode) = 0;
    virtual bool OrderBy(Handle handle, std::string_view fields) = 0;  // "2, 0, 1"
    virtual bool CreateTable(Handle handle, std::string_view name,
                             std::string_view definition) = 0;
    virtual bool DeleteDatabase(const std::string& path, int32_t, int32_t) = 0;
    virtual bool DeleteRecord(Handle handle, int32_t mode) = 0;
    virtual bool ReadRecord(Handle handle, RecordStruct& record) = 0;
    virtual bool WriteRecord(Handle handle, const RecordStruct& record) = 0;

    virtual uint8_t RecordAttributes(Handle handle) = 0;
    virtual bool SetField(Handle handle, int32_t field, const FieldValue& value) = 0;
    virtual int32_t FieldCount(Handle handle) = 0;
};

// Four-character codes packed first character most significant; any other length gives 0.
uint32_t PackCode(std::string_view code);

}  // namespace horavel::store
