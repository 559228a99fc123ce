/*
 * Serves reads and writes of typed, numbered resources in a database file by scanning the entry
 * list of its image. Reads go through file_->ForReading, while Write and Remove edit the image
 * inside file_->Change. Each call first checks the type as a four-character code and the id as a
 * 16-bit value, so lookups compare numeric codes only. The cursor_ and atEnd_ pair lets ReadNext
 * walk the entries by index; ResetIterator restarts the walk, and Remove keeps it aligned when an
 * earlier entry disappears.
 */
#include "horavel/syncsuite/resource_database.h"

#include <algorithm>

#include "database_file.h"

namespace horavel::syncsuite {
namespace {

using detail::DatabaseImage;
using detail::Entry;

// The index is the entry's position in the image at the time of the read, not a stored field.
Resource MakeResource(size_t index, const Entry& entry) {
    return Resource{static_cast<int32_t>(index), detail::CodeToText(entry.resourceType),
                    entry.resourceId, Bytes(entry.data.begin(), entry.data.end())};
}

struct ResourceName {
    uint32_t type = 0;
    uint16_t id = 0;
    std::string text;  // for messages
};

// Only ids that pass the 0 to 0xFFFF range check reach the uint16_t cast, so it cannot wrap. The
// text is the quoted type followed by the id, as in "abcd" 7, and is used in error messages.
Result<ResourceName> CheckResourceName(std::string_view type, int32_t id) {
    auto code = detail::FourCharacterCode(type, "resource type");
    if (!code) return code.error();
    if (Status status = detail::CheckRange(id, 0, 0xFFFF, "resource id"); !status)
        return status.error();
    return ResourceName{code.value(), static_cast<uint16_t>(id),
                        "\"" + std::string(type) + "\" " + std::to_string(id)};
}

bool Names(const Entry& entry, const ResourceName& name) {
    return entry.resourceType == name.type && entry.resourceId == name.id;
}

Error NoSuchResource(const detail::DatabaseName& database, const std::string& which) {
    return SyncSuiteFailure(kErrorNotFound,
                            "the database \"" + database.text + "\" has no resource " + which);
}

}  // namespace

ResourceDatabase::ResourceDatabase(std::unique_ptr<detail::DatabaseFile> file)
    : file_(std::move(file)) {}
ResourceDatabase::ResourceDatabase(ResourceDatabase&&) noexcept = default;
ResourceDatabase& ResourceDatabase::operator=(ResourceDatabase&&) noexcept = default;
ResourceDatabase::~ResourceDatabase() = default;

Result<Bytes> ResourceDatabase::Read(std::string_view type, int32_t id) {
    auto name = CheckResourceName(type, id);
    if (!name) return name.error();
    auto image = file_->ForReading();
    if (!image) return image.error();
    // The first entry with a matching type code and id wins, and its bytes are copied out.
    for (const Entry& entry : image.value()->entries) {
        if (Names(entry, name.value())) return Bytes(entry.data.begin(), entry.data.end());
    }
    return NoSuchResource(file_->name(), name.value().text);
}

Status ResourceDatabase::Write(std::string_view type, int32_t id, ByteView data) {
    auto name = CheckResourceName(type, id);
    if (!name) return name.error();
    return file_->Change([&](DatabaseImage& image) -> Status {
        const auto found =
            std::find_if(image.entries.begin(), image.entries.end(),
                         [&](const Entry& entry) { return Names(entry, name.value()); });
        // An existing resource is replaced in place and keeps its index. This path runs before the
        // size check, so a full database can still update the resources it has.
        if (found != image.entries.end()) {
            found->data = image.Keep(data);
            return Status::Ok();
        }
        if (image.entries.size() >= pdb::kMaxEntries) {
            return SyncSuiteFailure(kErrorDatabaseFull,
                                    "a database holds at most 65,535 resources");
        }
        // A new resource goes at the end of the list, with its two leading fields set to 0.
        image.entries.push_back(Entry{0, 0, name.value().type, name.value().id, image.Keep(data)});
        return Status::Ok();
    });
}

Status ResourceDatabase::Remove(std::string_view type, int32_t id) {
    auto name = CheckResourceName(type, id);
    if (!name) return name.error();
    size_t removed = 0;
    Status status = file_->Change([&](DatabaseImage& image) -> Status {
        const auto found =
            std::find_if(image.entries.begin(), image.entries.end(),
                         [&](const Entry& entry) { return Names(entry, name.value()); });
        if (found == image.entries.end()) return NoSuchResource(file_->name(), name.value().text);
        removed = static_cast<size_t>(found - image.entries.begin());
        image.entries.erase(found);
        return Status::Ok();
    });
    // Keeps ReadNext from skipping an entry. With cursor_ at 3 and index 1 removed, the entry that
    // was at 3 moves to 2, and cursor_ drops to 2 so that entry is returned next. Removing the
    // entry at cursor_ or later needs no change.
    if (status && removed < cursor_) --cursor_;
    return status;
}

Result<int32_t> ResourceDatabase::ResourceCount() {
    auto image = file_->ForReading();
    if (!image) return image.error();
    return static_cast<int32_t>(image.value()->entries.size());
}

Result<Resource> ResourceDatabase::ReadByIndex(int32_t index) {
    auto image = file_->ForReading();
    if (!image) return image.error();
    const auto& entries = image.value()->entries;
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return NoSuchResource(file_->name(), "at index " + std::to_string(index));
    return MakeResource(static_cast<size_t>(index), entries[static_cast<size_t>(index)]);
}

Result<std::optional<Resource>> ResourceDatabase::ReadNext() {
    auto image = file_->ForReading();
    if (!image) return image.error();
    const auto& entries = image.value()->entries;
    // Once atEnd_ is set, later calls return empty even if entries were added since, until
    // ResetIterator is called.
    if (!atEnd_ && cursor_ < entries.size()) {
        const size_t index = cursor_++;
        return std::optional<Resource>(MakeResource(index, entries[index]));
    }
    atEnd_ = true;
    return std::optional<Resource>();
}

void ResourceDatabase::ResetIterator() {
    cursor_ = 0;
    atEnd_ = false;
}

Result<DatabaseInfo> ResourceDatabase::Info() {
    return file_->Info();
}

}  // namespace horavel::syncsuite
