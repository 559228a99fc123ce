#pragma once
// The resource adapter: one open resource database of the handheld. A resource is named by
// a four-character type and a 16-bit id, unique together. The rules of record_database.h on
// the HotSync, a deleted database, durability and the sequential cursor hold here too.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "horavel/codec/field_codec.h"
#include "horavel/syncsuite/database_info.h"
#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite {

using codec::Bytes;
using codec::ByteView;

namespace detail {
class DatabaseFile;
}

struct Resource {
    int32_t index = 0;
    std::string type;  // four characters, UTF-8
    uint16_t id = 0;
    Bytes data;
};

class ResourceDatabase {
  public:
    explicit ResourceDatabase(std::unique_ptr<detail::DatabaseFile> file);
    ResourceDatabase(ResourceDatabase&&) noexcept;
    ResourceDatabase& operator=(ResourceDatabase&&) noexcept;
    ~ResourceDatabase();

    // kErrorNotFound when the database holds no such resource; kErrorInvalidArgument for a
    // type that is not four characters or an id outside 0..65535.
    Result<Bytes> Read(std::string_view type, int32_t id);
    // Replaces the resource, or adds it at the end.
    Status Write(std::string_view type, int32_t id, ByteView data);
    Status Remove(std::string_view type, int32_t id);
    Result<int32_t> ResourceCount();

    Result<Resource> ReadByIndex(int32_t index);
    Result<std::optional<Resource>> ReadNext();
    bool AtEnd() const { return atEnd_; }
    void ResetIterator();

    Result<DatabaseInfo> Info();

  private:
    std::unique_ptr<detail::DatabaseFile> file_;
    size_t cursor_ = 0;
    bool atEnd_ = false;
};

}  // namespace horavel::syncsuite
