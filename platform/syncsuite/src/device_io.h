#pragma once
// The file operations the device folder is kept with. Failures are kErrorFileSystem errors
// that name the path and the system's reason.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "horavel/codec/field_codec.h"
#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite::detail {

// Which file a path named when it was looked at: a file replaced by rename is another inode,
// and one rewritten in place has another size or modification time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Links are never followed: the device folder holds none of its own, and one planted there
// could lead a read or a write to any file of the desktop. A link where a device file or
// folder belongs is a damaged device (kErrorDamaged), reported and left as it is.

// nullopt-like: ok with `exists` false when nothing is at the path; kErrorDamaged for a link.
struct FileLookup {
    bool exists = false;
    FileIdentity identity;
};
Result<FileLookup> LookUpFile(const std::filesystem::path& path);

// Ok when `folder` is a folder or missing; kErrorDamaged for a link or anything else.
Status CheckFolder(const std::filesystem::path& folder);

Error LinkRefused(const std::filesystem::path& path);

// An open handle on a file, for telling cheaply whether it is still the file its path named:
// a database file is only ever replaced by renaming a new one over it or removed (device_layout.h,
// point 3), and either leaves the old file without a link.
class FileWatch {
  public:
    // kErrorNotFound when nothing is at the path.
    static Result<FileWatch> Open(const std::filesystem::path& path);

    FileWatch(FileWatch&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileWatch& operator=(FileWatch&& other) noexcept;
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    ~FileWatch();

    // The file's identity while it still has a link; nullopt once it has none.
    std::optional<FileIdentity> LinkedIdentity() const;

  private:
    explicit FileWatch(int fd) : fd_(fd) {}
    int fd_ = -1;
};

struct FileBytes {
    codec::Bytes bytes;
    FileIdentity identity;  // of the file the bytes came from
};
// kErrorNotFound when the file does not exist; kErrorDamaged when it is a link, not a regular
// file, or larger than `maxSize`, so that a stray huge file is reported instead of exhausting
// memory.
Result<FileBytes> ReadWholeFile(const std::filesystem::path& path, size_t maxSize);

// No handheld ever held a database this large; the format itself stops near 4 GB.
inline constexpr size_t kMaxDatabaseFileSize = size_t{256} << 20;
// The user files hold one short line each.
inline constexpr size_t kMaxUserFileSize = size_t{64} << 10;

// Writes `bytes` to `temp`, made afresh, syncs it, renames it over `target` and syncs the
// folder: when it returns, `target` holds the bytes on stable storage; until then it holds what
// it held. Whatever was at `temp` before is removed, never written through.
Status ReplaceFileDurably(const std::filesystem::path& target, const std::filesystem::path& temp,
                          codec::ByteView bytes);

// ReplaceFileDurably through ".<name>.tmp" beside the file: the small text files of users and
// conduits.
Status WriteTextFileDurably(const std::filesystem::path& file, std::string_view text);

// Removes the file and syncs its folder. kErrorNotFound when it does not exist.
Status RemoveFileDurably(const std::filesystem::path& path);

// Creates the folder (and its parent's entry durably) when it is missing; kErrorDamaged when a
// link or a file is in its place.
Status EnsureFolder(const std::filesystem::path& folder);

Error FileSystemFailure(const std::string& action, const std::filesystem::path& path, int error);

}  // namespace horavel::syncsuite::detail
