/*
 * Gives record access to one record database file: reads by index or unique id, a forward scan
 * over all records or only modified ones, writes, removals, and the app and sort info blocks.
 * Reads use the images that DatabaseFile hands out, and every change is a function passed to
 * file_->Change. The scan keeps the image it last used, a cursor and an end flag. When the file
 * hands out a different image, ResumeIndex carries the cursor over so that the scan goes on after
 * the record it last passed.
 */
#include "horavel/syncsuite/record_database.h"

#include <algorithm>
#include <unordered_set>

#include "database_file.h"

namespace horavel::syncsuite {
namespace {

using detail::DatabaseImage;
using detail::Entry;

Record MakeRecord(size_t index, const Entry& entry) {
    // Splits the attribute byte: the bits under kRecordCategoryMask are the category and the rest
    // are the flags. The index is the record's position in this image.
    return Record{static_cast<int32_t>(index), entry.uniqueId,
                  static_cast<uint8_t>(entry.attributes & pdb::kRecordCategoryMask),
                  static_cast<uint8_t>(entry.attributes & ~pdb::kRecordCategoryMask),
                  Bytes(entry.data.begin(), entry.data.end())};
}

std::vector<Entry>::iterator FindRecord(DatabaseImage& image, uint32_t uniqueId) {
    return std::find_if(image.entries.begin(), image.entries.end(),
                        [uniqueId](const Entry& entry) { return entry.uniqueId == uniqueId; });
}

Error NoSuchRecord(const detail::DatabaseName& name, const std::string& which) {
    return SyncSuiteFailure(kErrorNotFound,
                            "the database \"" + name.text + "\" has no record " + which);
}

// The id for a new record: above every id in use and every id handed out before, so that an
// id a caller still holds never names another record.
Result<uint32_t> NextUniqueId(const DatabaseImage& image) {
    // A seed above kMaxUniqueId is ignored. For example, seed 10 with ids 4 and 12 in use gives
    // 13. Once the highest id reaches kMaxUniqueId the database counts as full, even if lower ids
    // are free.
    uint32_t last = image.header.uniqueIdSeed <= pdb::kMaxUniqueId ? image.header.uniqueIdSeed : 0;
    for (const Entry& entry : image.entries) last = std::max(last, entry.uniqueId);
    if (last >= pdb::kMaxUniqueId)
        return SyncSuiteFailure(kErrorDatabaseFull, "every unique id of the database is used");
    return last + 1;
}

// Where a scan that has passed the first `passed` records of `seen` goes on in `current`:
// after the record it looked at last when that is still there, else at the first record it has
// not passed. As records keep their order, the records not passed all follow the passed ones.
size_t ResumeIndex(const DatabaseImage& seen, size_t passed, const DatabaseImage& current) {
    if (passed == 0) return 0;
    const uint32_t last = seen.entries[passed - 1].uniqueId;
    const auto& entries = current.entries;
    // Most often the record stayed where it was: an own rewrite, another adapter's addition.
    const size_t hint = std::min(passed, entries.size());
    // The search goes back from the old position first, then forward. For example, seen ids 5, 7,
    // 9 with two passed (last 7), and current ids 3, 5, 7, 9, give 3, the place after 7.
    for (size_t i = hint; i-- > 0;) {
        if (entries[i].uniqueId == last) return i + 1;
    }
    for (size_t i = hint; i < entries.size(); ++i) {
        if (entries[i].uniqueId == last) return i + 1;
    }
    // The last record passed is gone, so the scan resumes at the first current record not among
    // those passed. For example, seen ids 5, 7, 9 with two passed, and current ids 5, 9, give
    // index 1, which is record 9.
    std::unordered_set<uint32_t> passedIds;
    passedIds.reserve(passed);
    for (size_t i = 0; i < passed; ++i) passedIds.insert(seen.entries[i].uniqueId);
    const auto next = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
        return !passedIds.contains(entry.uniqueId);
    });
    return static_cast<size_t>(next - entries.begin());
}

}  // namespace

RecordDatabase::RecordDatabase(std::unique_ptr<detail::DatabaseFile> file)
    : file_(std::move(file)) {}
RecordDatabase::RecordDatabase(RecordDatabase&&) noexcept = default;
RecordDatabase& RecordDatabase::operator=(RecordDatabase&&) noexcept = default;
RecordDatabase::~RecordDatabase() = default;

Result<Record> RecordDatabase::ReadByIndex(int32_t index) {
    auto image = file_->ForReading();
    if (!image) return image.error();
    const auto& entries = image.value()->entries;
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return NoSuchRecord(file_->name(), "at index " + std::to_string(index));
    return MakeRecord(static_cast<size_t>(index), entries[static_cast<size_t>(index)]);
}

Result<Record> RecordDatabase::ReadByUniqueId(uint32_t uniqueId) {
    auto image = file_->ForReading();
    if (!image) return image.error();
    const auto& entries = image.value()->entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A unique id of zero never matches, even if an entry holds it.
        if (entries[i].uniqueId == uniqueId && uniqueId != 0) return MakeRecord(i, entries[i]);
    }
    return NoSuchRecord(file_->name(), "with unique id " + std::to_string(uniqueId));
}

Result<std::shared_ptr<const DatabaseImage>> RecordDatabase::ScanImage() {
    auto image = file_->ForScanning();
    if (!image) return image.error();
    // Images are compared by pointer: the same image means the cursor still fits. A different
    // image is mapped with ResumeIndex from the old position, or the cursor starts at 0 after
    // ResetIterator.
    if (image.value() != scanned_) {
        cursor_ = scanned_ ? ResumeIndex(*scanned_, cursor_, *image.value()) : 0;
        scanned_ = image.value();
    }
    return image;
}

Result<std::optional<Record>> RecordDatabase::ReadNext() {
    auto image = ScanImage();
    if (!image) return image.error();
    const auto& entries = image.value()->entries;
    // Once the end is reached atEnd_ stays set, so records added afterwards are not returned until
    // ResetIterator is called.
    if (!atEnd_ && cursor_ < entries.size()) {
        const size_t index = cursor_++;
        return std::optional<Record>(MakeRecord(index, entries[index]));
    }
    atEnd_ = true;
    return std::optional<Record>();
}

Result<std::optional<Record>> RecordDatabase::ReadNextModified() {
    auto image = ScanImage();
    if (!image) return image.error();
    const auto& entries = image.value()->entries;
    while (!atEnd_ && cursor_ < entries.size()) {
        const size_t index = cursor_++;
        // Only records with kRecordDirty set are returned; the others still move the cursor, so
        // they count as passed for a later resume.
        if ((entries[index].attributes & pdb::kRecordDirty) != 0)
            return std::optional<Record>(MakeRecord(index, entries[index]));
    }
    atEnd_ = true;
    return std::optional<Record>();
}

void RecordDatabase::ResetIterator() {
    scanned_.reset();
    cursor_ = 0;
    atEnd_ = false;
}

Status RecordDatabase::Write(uint32_t& uniqueId, int32_t category, int32_t attributes,
                             ByteView data) {
    // All three arguments are checked before the file is touched. A uniqueId of 0 means a new
    // record is added.
    for (const Status& status : {detail::CheckRange(category, 0, 15, "category"),
                                 detail::CheckRange(attributes, 0, 255, "attribute byte"),
                                 detail::CheckRange(uniqueId, 0, pdb::kMaxUniqueId, "unique id")}) {
        if (!status) return status;
    }
    // The category replaces the bits under the mask and the record is marked dirty; for example,
    // category 3 with attributes 0 stores kRecordDirty | 3.
    const auto stored = static_cast<uint8_t>((attributes & ~pdb::kRecordCategoryMask) |
                                             pdb::kRecordDirty | category);
    // A copy is used so that the caller's uniqueId changes only when the whole change succeeds.
    uint32_t written = uniqueId;
    Status status = file_->Change([&](DatabaseImage& image) -> Status {
        if (uniqueId != 0) {
            const auto record = FindRecord(image, uniqueId);
            if (record == image.entries.end())
                return NoSuchRecord(file_->name(), "with unique id " + std::to_string(uniqueId));
            record->attributes = stored;
            record->data = image.Keep(data);
            return Status::Ok();
        }
        if (image.entries.size() >= pdb::kMaxEntries)
            return SyncSuiteFailure(kErrorDatabaseFull, "a database holds at most 65,535 records");
        auto next = NextUniqueId(image);
        if (!next) return next.error();
        written = next.value();
        // The seed moves to the new id, so that removing this record later does not let its id be
        // handed out again.
        image.header.uniqueIdSeed = written;
        image.entries.push_back(Entry{stored, written, 0, 0, image.Keep(data)});
        return Status::Ok();
    });
    if (status) uniqueId = written;
    return status;
}

Status RecordDatabase::Remove(uint32_t uniqueId) {
    return file_->Change([&](DatabaseImage& image) -> Status {
        const auto record = FindRecord(image, uniqueId);
        // Zero is refused as an id even if an entry holds it.
        if (uniqueId == 0 || record == image.entries.end())
            return NoSuchRecord(file_->name(), "with unique id " + std::to_string(uniqueId));
        image.entries.erase(record);
        return Status::Ok();
    });
}

Status RecordDatabase::RemoveSet(int32_t attributes, int32_t category) {
    if (Status status = detail::CheckRange(attributes, 0, 255, "attribute byte"); !status)
        return status;
    if (category != kAllCategories) {
        if (Status status = detail::CheckRange(category, 0, 15, "category"); !status) return status;
    }
    // Category bits in the attribute argument are dropped, and every remaining bit must be set on
    // a record for it to be removed, so an argument of 0 removes every record of the category.
    const auto required = static_cast<uint8_t>(attributes & ~pdb::kRecordCategoryMask);
    Status status = file_->Change([&](DatabaseImage& image) {
        std::erase_if(image.entries, [&](const Entry& entry) {
            const bool inCategory = category == kAllCategories ||
                                    (entry.attributes & pdb::kRecordCategoryMask) == category;
            return inCategory && (entry.attributes & required) == required;
        });
        return Status::Ok();
    });
    // Any scan in progress starts over after a set of records has been removed.
    if (status) ResetIterator();
    return status;
}

Status RecordDatabase::ResetModifiedFlags() {
    return file_->Change([](DatabaseImage& image) {
        // Only the dirty flag is cleared; the category and the other flags stay as they were.
        for (Entry& entry : image.entries) entry.attributes &= ~pdb::kRecordDirty;
        return Status::Ok();
    });
}

Result<Bytes> RecordDatabase::ReadAppInfoBlock() {
    auto image = file_->ForReading();
    if (!image) return image.error();
    return image.value()->appInfo;
}

Status RecordDatabase::WriteAppInfoBlock(ByteView block) {
    return file_->Change([&](DatabaseImage& image) {
        image.appInfo.assign(block.begin(), block.end());
        return Status::Ok();
    });
}

Result<Bytes> RecordDatabase::ReadSortInfoBlock() {
    auto image = file_->ForReading();
    if (!image) return image.error();
    return image.value()->sortInfo;
}

Status RecordDatabase::WriteSortInfoBlock(ByteView block) {
    return file_->Change([&](DatabaseImage& image) {
        image.sortInfo.assign(block.begin(), block.end());
        return Status::Ok();
    });
}

Result<int32_t> RecordDatabase::RecordCount() {
    auto image = file_->ForReading();
    if (!image) return image.error();
    return static_cast<int32_t>(image.value()->entries.size());
}

Result<DatabaseInfo> RecordDatabase::Info() {
    return file_->Info();
}

}  // namespace horavel::syncsuite
