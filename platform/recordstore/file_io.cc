/*
 * Reads a whole file into an uncleared FileBuffer and replaces files by writing a temporary file
 * and renaming it over the target. The durable form syncs the temporary file before the rename and
 * the folder after it; the unsynced form does neither. Errors come from FileSystemError, which
 * reads errno, so each is built right after the call that failed.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store_errors.h"

namespace horavel::store {
namespace {

// Owns one descriptor and closes it when destroyed if it is not negative; copying is deleted so it
// is closed exactly once.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

// Must run before anything else can change errno, or the message names the wrong cause.
codec::Error FileSystemError(const std::string& what, const std::string& path) {
    return StoreFailure(kErrorFileSystem, what + " " + path + ": " + std::strerror(errno));
}

codec::Result<FileBuffer> ReadWholeFd(int fd, const std::string& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return FileSystemError("cannot read", path);
    // The buffer is sized by fstat; if the file shrinks meanwhile, pread returns 0, the loop stops
    // and Shrink trims the size to the bytes read.
    FileBuffer bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileSystemError("cannot read", path);
        if (n == 0) break;  // shorter than it was a moment ago
        done += static_cast<size_t>(n);
    }
    bytes.Shrink(done);
    return bytes;
}

codec::Result<std::optional<FileBuffer>> ReadWholeFile(const std::string& path) {
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        // These errors mean there is nothing to read here, so they give an empty optional rather
        // than an error.
        if (errno == ENOENT || errno == EACCES || errno == ENOTDIR || errno == ELOOP ||
            errno == ENAMETOOLONG || errno == EISDIR)
            return std::optional<FileBuffer>();
        return FileSystemError("cannot open", path);
    }
    struct stat info {};
    // A failed fstat or something that is not a regular file, such as a directory, also reads as
    // absent.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::optional<FileBuffer>();
    auto bytes = ReadWholeFd(fd.get(), path);
    if (!bytes) return bytes.error();
    return std::optional<FileBuffer>(std::move(bytes).value());
}

namespace {

// Writes `bytes` to `temporary`, synced when asked, and renames it over `target`.
codec::Status WriteAndRename(const std::string& temporary, const std::string& target,
                             codec::ByteView bytes, bool sync) {
    {
        // A link planted at the temporary name is not followed: the bytes go to no file
        // but this one.
        const Fd fd(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (fd.get() < 0) return FileSystemError("cannot create", temporary);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // A write of zero bytes counts as failure, so the loop cannot spin without progress.
            if (n <= 0) return FileSystemError("cannot write", temporary);
            done += static_cast<size_t>(n);
        }
        if (sync && ::fsync(fd.get()) != 0) return FileSystemError("cannot sync", temporary);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return FileSystemError("cannot replace", target);
    return {};
}

}  // namespace

codec::Status ReplaceFileUnsynced(const std::string& temporary, const std::string& target,
                                  codec::ByteView bytes) {
    return WriteAndRename(temporary, target, bytes, false);
}

codec::Status ReplaceFileDurably(const std::string& temporary, const std::string& target,
                                 const std::string& folder, codec::ByteView bytes) {
    // The folder is synced only after the rename succeeds, so the new name survives a power cut.
    if (auto ok = WriteAndRename(temporary, target, bytes, true); !ok) return ok;
    return SyncFolder(folder);
}

codec::Status SyncFolder(const std::string& folder) {
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) return FileSystemError("cannot sync", folder);
    return {};
}

}  // namespace horavel::store
