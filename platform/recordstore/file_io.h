#pragma once
// The few file operations the store needs, with errors as the store reports them.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "horavel/codec/field_codec.h"
#include "horavel/codec/result.h"

namespace horavel::store {

// A file's bytes. Unlike a byte vector, the memory is not cleared before the file is read
// into it: reading a database costs what reading its bytes costs.
class FileBuffer {
  public:
    FileBuffer() = default;
    explicit FileBuffer(size_t size)
        : bytes_(size > 0 ? new uint8_t[size] : nullptr), size_(size) {}
    explicit FileBuffer(codec::ByteView copy) : FileBuffer(copy.size()) {
        std::copy(copy.begin(), copy.end(), bytes_.get());
    }

    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    codec::ByteView view() const { return {bytes_.get(), size_}; }
    void Shrink(size_t size) { size_ = std::min(size, size_); }

  private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
};

// The whole file; empty optional when it does not exist or cannot be opened for reading.
codec::Result<std::optional<FileBuffer>> ReadWholeFile(const std::string& path);
codec::Result<FileBuffer> ReadWholeFd(int fd, const std::string& path);

// Writes `bytes` to `temporary`, syncs it, renames it over `target` and syncs the folder:
// afterwards `target` holds either its old bytes or these, whatever happens to the machine.
codec::Status ReplaceFileDurably(const std::string& temporary, const std::string& target,
                                 const std::string& folder, codec::ByteView bytes);
// The same without a sync: `target` holds its old bytes or these when only the process dies,
// anything at all after a power loss.
codec::Status ReplaceFileUnsynced(const std::string& temporary, const std::string& target,
                                  codec::ByteView bytes);

// Makes the folder's names as they are now survive a power cut.
codec::Status SyncFolder(const std::string& folder);

codec::Error FileSystemError(const std::string& what, const std::string& path);

}  // namespace horavel::store
