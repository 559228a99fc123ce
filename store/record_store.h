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
// How the store behaves (implemented in platform/recordstore):
//
// Files. A database path is the folder, "/", and the name, without extension; the database
// is the file name + ".pdb" with its journal name + ".pdb-journal" beside it. A path holding
// a NUL or a ".." part, or whose name is empty, "." or "..", names no database: Open and
// CreateDatabase give 0 and DeleteDatabase false. Other characters in a name are fine.
// Open's and DeleteDatabase's constant arguments are accepted as the callers pass them;
// every open can read and write. A database is open through one handle at a time: while it
// is open (in this process or another) Open and CreateDatabase give 0 and DeleteDatabase
// false. CreateDatabase also gives 0 when the database exists; it never overwrites one.
// Orders sorted over a database of thousands of records may be kept beside it, in the name +
// ".pdb-orders", for the next process that opens it: a cache, checked against the database
// file before use, removed when the database changes or is deleted.
//
// Commits. UpdateRecord, DeleteRecord and CreateTable commit. A handle starts synced;
// SetDurability(kBatched) suits bulk loads (see Durability). Every committed add or edit
// sets the record's changed bit (0x40) and keeps its other attribute bits. At 65,535 records
// an add throws StoreError and nothing stored changes.
//
// Orders. A database opens in its file order: the order its records were added, an edited
// record keeping its place. OrderByField(f) sorts by field f; OrderBy("2, 0, 1") by field 2,
// then 0, then 1 (numbers separated by commas, blanks anywhere around them; blank text is the
// file order; a list that does not parse, or names a field the table lacks, returns false and
// keeps the order). Records equal in every listed field keep their file order. Text sorts by
// its letters in upper case ("acme" beside "ACME"), then by exact characters; numbers and
// dates by value. Both put the cursor on the first record. The order lasts until the next
// order or Close; records added or edited take their place in it at once.
//
// Cursor. MoveFirst/MoveNext/MoveToId/MoveToIndex/FindKey move it; AtEnd is true past the
// last record, where RecordIndex gives RecordCount. A move abandons an unfinished add or
// edit. After UpdateRecord the committed record is current, at its place in the current
// order. After DeleteRecord the record that followed the deleted one is current (AtEnd when
// it was the last), so deleting repeatedly empties the rest of the order.
//
// Adding and editing. AddRecord starts a new record whose fields are "", 0 or 1/1/1904;
// EditRecord starts from the current record. WriteRecord sets every field from a record
// structure (a structure with the wrong number of members or a member of the wrong type for
// its field throws StoreError); SetField sets one field from a value of the field's type or
// from its text form ("12.5", "1/31/2024"), returning false for a value the field cannot
// take. UpdateRecord commits; it returns false, keeping the values, when one cannot be
// stored (a date outside 1904..2040). All three return false when nothing is being added or
// edited. ReadRecord and GetField return false when there is no current record; GetField
// with kTypeFormBit needs none.
//
// FindKey(field, key). The key is text: for Date and Currency fields in the adapters' text
// forms ("1/31/2024", "12.5"). Field 0, the key, matches the whole field exactly, so
// "ABC" does not find "ABC " or "abc". Any other text field matches when it begins with the
// key, letters in either case ("ac" finds "Acme Ltd"); number and date fields match equal
// values. On a match LastStatus is 0 and the current record is the first match in the
// current order. Without one, LastStatus is -7 and the current record is the one that sorts
// last among those before the key by that field -- when the field heads the current order
// (as it does in the lookup window), simply the record just before where the key would
// stand -- or the first record when none sorts before the key (AtEnd only when there are no
// records). So reading that field and stepping on with MoveNext when it sorts before the key
// lands on the first record at or after the key; a key beyond the last record leaves the
// cursor on the last record, and the step then reaches the end. A key that is no value of a
// number or date field matches nothing and leaves the cursor on the first record.
//
// LastStatus. Every operation except RecordCount, AtEnd, RecordId, RecordIndex,
// RecordAttributes, FieldCount and LastStatus sets it: 0 when it did what was asked, -7 after
// a FindKey without a match, otherwise the number of the reason it returned false or threw
// (for example 3001 no current record, 3002 nothing being added or edited, 3003 no such
// field, 13 a text that is no value of the field's type). RecordId and RecordAttributes give
// 0 with no current record.

#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "horavel/codec/record_codec.h"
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
// Either way a crash or power loss leaves a database that opens and holds a prefix of its
// commits. Scratch: nothing is ever synced -- not its creation, its commits, its folds nor
// its Close -- so a power loss may leave the database damaged or gone (a killed process still
// loses nothing); only for a database that is deleted and built again, from others, before
// every use. A handle set from scratch to batched or synced first makes the whole database
// durable.
enum class Durability { kSynced, kBatched, kScratch };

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
    virtual Handle Open(int32_t mode, const std::string& path, int32_t, int32_t, int32_t, int32_t,
                        int32_t options) = 0;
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
    // Whether OrderByField really walks the records in the field's order, so that FindKey
    // lands on the first record at or past a key in it. A store that keeps no orders walks in
    // file order whatever is asked, and a reader must look at every record.
    virtual bool KeepsFieldOrders() const { return false; }
    virtual int32_t LastStatus(Handle handle) = 0;
    virtual Handle CreateDatabase(const std::string& path, uint32_t typeCode,
                                  uint32_t creatorCode) = 0;
    // As CreateDatabase, the database created and its handle set to Durability::kScratch: its
    // creation makes no sync either.
    virtual Handle CreateScratchDatabase(const std::string& path, uint32_t typeCode,
                                         uint32_t creatorCode) = 0;
    virtual bool OrderBy(Handle handle, std::string_view fields) = 0;  // "2, 0, 1"
    virtual bool CreateTable(Handle handle, std::string_view name, std::string_view definition) = 0;
    virtual bool DeleteDatabase(const std::string& path, int32_t, int32_t) = 0;
    // Whether the path names a database that is there (open or not).
    virtual bool DatabaseExists(const std::string& path) = 0;
    virtual bool DeleteRecord(Handle handle, int32_t mode) = 0;
    virtual bool ReadRecord(Handle handle, RecordStruct& record) = 0;
    // The current record as delimited text in `form`, appended to `out`; false as ReadRecord.
    // This one goes through the record structure; a store holding records in their stored
    // form writes the text straight from it.
    virtual bool ReadRecordText(Handle handle, const codec::TextForm& form, std::string& out) {
        RecordStruct record;
        if (!ReadRecord(handle, record)) return false;
        // The field code of each alternative a field value holds, in FieldValue's order.
        static constexpr int32_t kCodes[] = {0,
                                             codec::kFieldInteger,
                                             codec::kFieldLong,
                                             codec::kFieldString,
                                             codec::kFieldBoolean,
                                             codec::kFieldDate,
                                             codec::kFieldDouble,
                                             codec::kFieldCurrency};
        static_assert(std::size(kCodes) == std::variant_size_v<FieldValue>);
        for (size_t i = 0; i < record.size(); ++i) {
            if (i > 0) out += form.separator;
            const int32_t code = kCodes[record[i].index()];
            if (form.Shows(code)) {
                (void)codec::AppendFieldText(record[i], code, codec::Flavour::kDesktop, out);
            }
        }
        return true;
    }
    virtual bool WriteRecord(Handle handle, const RecordStruct& record) = 0;

    virtual uint8_t RecordAttributes(Handle handle) = 0;
    virtual bool SetField(Handle handle, int32_t field, const FieldValue& value) = 0;
    virtual int32_t FieldCount(Handle handle) = 0;
};

// Four-character codes packed first character most significant; any other length gives 0.
uint32_t PackCode(std::string_view code);

}  // namespace horavel::store
