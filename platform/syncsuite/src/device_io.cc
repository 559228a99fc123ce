/*
 * Does the device folder's file work with raw system calls: looking at paths without following
 * links, reading a file whole within a size limit, and replacing or removing a file so that the
 * change survives a crash. Paths are looked at with lstat or opened with O_NOFOLLOW, and a link
 * found there becomes LinkRefused's kErrorDamaged error. A replacement goes through a fresh
 * temporary that is written, synced and renamed over the target, after which the folder is synced.
 * FileWatch keeps a descriptor on a file so that callers can later ask whether that file still has
 * a link.
 */
#include "device_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "horavel/syncsuite/device_layout.h"

namespace horavel::syncsuite::detail {
namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
  public:
    // Takes ownership of fd; a negative value owns nothing, so the destructor leaves it alone.
    explicit Descriptor(int fd) : fd_(fd) {}
    // Copying is deleted so that one descriptor is never closed twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, so that a failing close is seen.
    int Close() {
        const int result = ::close(fd_);
        // The descriptor is marked closed even when close fails, so the destructor never closes
        // that number again; by then the number may belong to another open file.
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// Builds the identity from one stat result and turns the modification time into nanoseconds; for
// example, 2 s and 5 ns give 2,000,000,005. A rewrite within the same second therefore still
// differs.
FileIdentity IdentityOf(const struct stat& st) {
    return FileIdentity{
        st.st_dev, st.st_ino, st.st_size,
        static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// What the system said when a file could not be opened; a link where the device keeps a file
// or folder of its own is refused by O_NOFOLLOW with ELOOP.
Error OpenFailure(const std::string& action, const std::filesystem::path& path, int error) {
    if (error == ELOOP) return LinkRefused(path);
    return FileSystemFailure(action, path, error);
}

Status SyncFolder(const std::filesystem::path& folder) {
    // The folder is opened read-only with O_DIRECTORY only so that it can be fsynced, which makes
    // the entries created, renamed or removed in it durable.
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return FileSystemFailure("open folder", folder, errno);
    if (::fsync(fd.get()) != 0) return FileSystemFailure("sync folder", folder, errno);
    return Status::Ok();
}

}  // namespace

Error FileSystemFailure(const std::string& action, const std::filesystem::path& path, int error) {
    return SyncSuiteFailure(kErrorFileSystem,
                            "cannot " + action + " " + path.string() + ": " + std::strerror(error));
}

Error LinkRefused(const std::filesystem::path& path) {
    return SyncSuiteFailure(kErrorDamaged, path.string() +
                                               " is a symbolic link, which the device folder "
                                               "never holds; it is neither read nor written");
}

Result<FileLookup> LookUpFile(const std::filesystem::path& path) {
    struct stat st {};
    // lstat looks at the path itself, so a link is seen as a link and not as the file it points
    // to.
    if (::lstat(path.c_str(), &st) != 0) {
        // A missing file is not an error: the result has exists false and an all-default identity.
        if (errno == ENOENT) return FileLookup{};
        return FileSystemFailure("look at", path, errno);
    }
    if (S_ISLNK(st.st_mode)) return LinkRefused(path);
    return FileLookup{true, IdentityOf(st)};
}

Status CheckFolder(const std::filesystem::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        // A missing folder passes; only something of the wrong kind at the path fails.
        if (errno == ENOENT) return Status::Ok();
        return FileSystemFailure("look at", folder, errno);
    }
    if (S_ISLNK(st.st_mode)) return LinkRefused(folder);
    if (!S_ISDIR(st.st_mode))
        return SyncSuiteFailure(kErrorDamaged, folder.string() + " is not a folder");
    return Status::Ok();
}

Result<FileWatch> FileWatch::Open(const std::filesystem::path& path) {
    // O_PATH gives a handle that holds on to the inode without opening it for reading.
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return SyncSuiteFailure(kErrorNotFound, path.filename().string() + " does not exist");
        return FileSystemFailure("open", path, errno);
    }
    return FileWatch(fd);
}

FileWatch& FileWatch::operator=(FileWatch&& other) noexcept {
    if (this != &other) {
        // The handle held before is closed first. A self-move is skipped so that the descriptor is
        // not closed while it is still kept.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileWatch::~FileWatch() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<FileIdentity> FileWatch::LinkedIdentity() const {
    struct stat st {};
    // fstat on the held descriptor still reaches the inode after its path is gone. A link count of
    // zero means the file was renamed over or removed, so the result is nullopt; a moved-from
    // watch also gives nullopt.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_nlink == 0) return std::nullopt;
    return IdentityOf(st);
}

Result<FileBytes> ReadWholeFile(const std::filesystem::path& path, size_t maxSize) {
    // O_NOFOLLOW makes a link at the path fail with ELOOP, which OpenFailure turns into
    // LinkRefused.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return SyncSuiteFailure(kErrorNotFound, path.filename().string() + " does not exist");
        return OpenFailure("open", path, errno);
    }
    struct stat st {};
    // The size and identity come from fstat on the open descriptor, so they describe the very file
    // being read even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) return FileSystemFailure("look at", path, errno);
    if (!S_ISREG(st.st_mode))
        return SyncSuiteFailure(kErrorDamaged, path.string() + " is not a regular file");
    // This is checked before the buffer is sized, so an oversized file never allocates; with
    // kMaxUserFileSize, for example, a 70,000-byte file is refused because the limit is 65,536.
    if (static_cast<uint64_t>(st.st_size) > maxSize) {
        return SyncSuiteFailure(
            kErrorDamaged, path.string() + " is larger than " + std::to_string(maxSize) + " bytes");
    }
    FileBytes file;
    file.identity = IdentityOf(st);
    file.bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < file.bytes.size()) {
        const ssize_t n = ::read(fd.get(), file.bytes.data() + done, file.bytes.size() - done);
        // A read cut short by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileSystemFailure("read", path, errno);
        if (n == 0) break;  // shorter than it was a moment ago: keep what is there
        done += static_cast<size_t>(n);
    }
    // The buffer is trimmed to what was read if the file shrank; the identity keeps the size that
    // fstat reported.
    file.bytes.resize(done);
    return file;
}

Status ReplaceFileDurably(const std::filesystem::path& target, const std::filesystem::path& temp,
                          codec::ByteView bytes) {
    // A temporary left by a crash, or whatever else was put at its name, is removed and a new
    // file made in its place: writing into an existing file, or through a link, could reach
    // outside the device folder.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT)
        return FileSystemFailure("remove the stale", temp, errno);
    // O_EXCL with O_CREAT fails if anything, a link included, appeared at the temporary name after
    // the unlink, so only a file made by this call is written.
    Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.get() < 0) return OpenFailure("create", temp, errno);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved before unlink, which may overwrite it.
            const int error = errno;
            ::unlink(temp.c_str());
            return FileSystemFailure("write", temp, error);
        }
        done += static_cast<size_t>(n);
    }
    // The data is synced before the rename, so the target name never points at contents not yet on
    // storage. Close is called explicitly so that a failing close is reported too.
    if (::fsync(fd.get()) != 0 || fd.Close() != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return FileSystemFailure("sync", temp, error);
    }
    // rename swaps the target in one step, so a reader sees either the old file or the whole new
    // one.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return FileSystemFailure("rename over", target, error);
    }
    // Syncing the folder makes the rename itself durable.
    return SyncFolder(target.parent_path());
}

Status RemoveFileDurably(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT)
            return SyncSuiteFailure(kErrorNotFound, path.filename().string() + " does not exist");
        return FileSystemFailure("remove", path, errno);
    }
    // The folder is synced so that the removal survives a crash.
    return SyncFolder(path.parent_path());
}

Status EnsureFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0755) != 0) {
        // An existing entry is accepted only when CheckFolder finds a real folder, not a link or a
        // file.
        if (errno == EEXIST) return CheckFolder(folder);
        return FileSystemFailure("create folder", folder, errno);
    }
    // The new folder's entry lives in its parent, so the parent is synced.
    return SyncFolder(folder.parent_path());
}

Status WriteTextFileDurably(const std::filesystem::path& file, std::string_view text) {
    const std::filesystem::path temp =
        file.parent_path() / ("." + file.filename().string() + std::string(layout::kTempExtension));
    return ReplaceFileDurably(
        file, temp, codec::ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace horavel::syncsuite::detail
