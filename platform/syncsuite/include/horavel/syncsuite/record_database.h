#pragma once
// The record adapter: one open record database of the handheld.
//
// Records are kept in index order; each has a 24-bit unique id that never changes and is
// never handed out again in that database, a category (0..15) and attribute bits (delete 0x80,
// dirty 0x40, busy 0x20, secret 0x10). Every write sets the dirty bit.
//
// Sequential reading: ReadNext and ReadNextModified share one cursor, which starts before the
// first record and is not moved by the other reads. When a sequential read finds no further
// record it returns nullopt and AtEnd() becomes true, and stays true until ResetIterator().
// Reading the last record does not set it: the end is reached by passing the last record.
//
// Every operation first checks that the HotSync is still running (kErrorNotInHotSync) and that
// the database still exists (kErrorNotFound), and sees changes other adapters made; a
// sequential read looks at the file for that only when an adapter has replaced, created or
// deleted it since the last look, as the database's change count tells (device_layout.h,
// point 3), so a scan costs no look at the disk per record. A change
// is on disk (file and folder synced) before it returns; a failed change leaves the database
// as it was.
//
// Records keep their order: a change rewrites records in place, removes them, or adds them at
// the end. A scan therefore goes on after the last record it looked at, found by its unique id
// in the database as it is now, or, when that record is gone, at the first record it has not
// passed. Whatever this or another adapter does between two sequential reads, a scan gives
// every record exactly once, those added meanwhile included, and none it has given before.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "horavel/codec/field_codec.h"
#include "horavel/syncsuite/database_info.h"
#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite {

using codec::Bytes;
using codec::ByteView;

namespace detail {
class DatabaseFile;
struct DatabaseImage;
}  // namespace detail

inline constexpr int32_t kAllCategories = 255;

struct Record {
    int32_t index = 0;
    uint32_t uniqueId = 0;
    uint8_t category = 0;    // 0..15
    uint8_t attributes = 0;  // the high four bits of the attribute byte
    Bytes data;
};

class RecordDatabase {
  public:
    explicit RecordDatabase(std::unique_ptr<detail::DatabaseFile> file);
    RecordDatabase(RecordDatabase&&) noexcept;
    RecordDatabase& operator=(RecordDatabase&&) noexcept;
    ~RecordDatabase();

    // kErrorNotFound for an index outside 0..count-1, or a unique id no record has.
    Result<Record> ReadByIndex(int32_t index);
    Result<Record> ReadByUniqueId(uint32_t uniqueId);
    Result<std::optional<Record>> ReadNext();
    // The next record whose dirty bit is set, whatever its other bits.
    Result<std::optional<Record>> ReadNextModified();
    bool AtEnd() const { return atEnd_; }
    void ResetIterator();

    // uniqueId 0 appends a new record and receives its new id; any other id replaces that
    // record's category, attributes and bytes in place (kErrorNotFound when there is none).
    // The stored attributes are attributes' high four bits with the dirty bit set.
    Status Write(uint32_t& uniqueId, int32_t category, int32_t attributes, ByteView data);
    Status Remove(uint32_t uniqueId);
    // Removes every record of `category` (0..15, or kAllCategories) whose attributes hold every
    // bit of `attributes` (0: whatever they hold). The cursor starts again at the first record.
    Status RemoveSet(int32_t attributes, int32_t category);
    // Clears the dirty bit of every record, as a HotSync does once it has taken the changes.
    Status ResetModifiedFlags();

    // An absent block reads as no bytes; writing no bytes removes the block.
    Result<Bytes> ReadAppInfoBlock();
    Status WriteAppInfoBlock(ByteView block);
    Result<Bytes> ReadSortInfoBlock();
    Status WriteSortInfoBlock(ByteView block);

    Result<int32_t> RecordCount();
    Result<DatabaseInfo> Info();

  private:
    // The freshest image, with the cursor moved onto it.
    Result<std::shared_ptr<const detail::DatabaseImage>> ScanImage();

    std::unique_ptr<detail::DatabaseFile> file_;
    // The image the cursor counts in: the scan has passed its first `cursor_` records.
    std::shared_ptr<const detail::DatabaseImage> scanned_;
    size_t cursor_ = 0;
    bool atEnd_ = false;
};

}  // namespace horavel::syncsuite
