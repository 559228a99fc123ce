#include "store/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <utility>

namespace horavel::store {
namespace {

// File-system failures carry the platform's number for "Disk full", their commonest cause here;
// the description carries the system's own reason.
constexpr int32_t kFileError = 61;

codec::Error SystemError(const std::string& what, const std::string& path, int error) {
    return codec::Error{kFileError, {}, what + " " + path + ": " + std::strerror(error)};
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failing close (a deferred write error) is seen.
    int Close() { return ::close(std::exchange(fd_, -1)); }

  private:
    int fd_;
};

std::string ParentOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

codec::Status SyncFolder(const std::string& folder) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return SystemError("Cannot open the folder", folder, errno);
    if (::fsync(fd.get()) != 0) return SystemError("Cannot sync the folder", folder, errno);
    return codec::Status::Ok();
}

codec::Status CopyBytes(int from, int to, off_t size, const std::string& source,
                        const std::string& partial) {
    off_t done = 0;
    bool kernelCopy = true;
    char buffer[1 << 16];
    while (done < size) {
        if (kernelCopy) {
            const ssize_t n =
                ::copy_file_range(from, nullptr, to, nullptr, static_cast<size_t>(size - done), 0);
            if (n > 0) {
                done += n;
                continue;
            }
            if (n == 0) break;  // the source shrank
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
                kernelCopy = false;  // across file systems or without support: plain copy
                continue;
            }
            if (errno == EINTR) continue;
            return SystemError("Cannot write", partial, errno);
        }
        const ssize_t got = ::pread(from, buffer, sizeof buffer, done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return SystemError("Cannot read", source, errno);
        if (got == 0) break;
        for (ssize_t put = 0; put < got;) {
            const ssize_t n =
                ::pwrite(to, buffer + put, static_cast<size_t>(got - put), done + put);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return SystemError("Cannot write", partial, errno);
            put += n;
        }
        done += got;
    }
    if (done != size) return SystemError("Cannot read", source, EIO);
    return codec::Status::Ok();
}

enum class Sync { kFileAndFolder, kNone };

std::string PartialOf(const std::string& target) {
    return target + std::string(kPartialSuffix);
}

// Writes the partial file of `target` through `fill`, and syncs it (with Sync::kFileAndFolder).
// The partial file is removed when anything fails.
template <typename Fill>
codec::Status WritePartial(const std::string& target, Fill fill, Sync sync) {
    const std::string partial = PartialOf(target);
    // A link planted at the partial name is not followed: the bytes go to no file it names.
    Fd to(::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (to.get() < 0) return SystemError("Cannot create", partial, errno);
    codec::Status status = fill(to.get(), partial);
    if (status.ok() && sync == Sync::kFileAndFolder && ::fsync(to.get()) != 0) {
        status = SystemError("Cannot sync", partial, errno);
    }
    if (to.Close() != 0 && status.ok()) status = SystemError("Cannot write", partial, errno);
    if (!status.ok()) ::unlink(partial.c_str());
    return status;
}

// Renames the written partial file over `target`, and syncs the folder (with
// Sync::kFileAndFolder). The partial file is removed when the rename fails.
codec::Status Publish(const std::string& target, Sync sync) {
    const std::string partial = PartialOf(target);
    if (::rename(partial.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(partial.c_str());
        return SystemError("Cannot rename", partial, error);
    }
    return sync == Sync::kFileAndFolder ? SyncFolder(ParentOf(target)) : codec::Status::Ok();
}

// Writes the partial file through `fill`, then syncs, renames and syncs the folder (or only
// renames, with Sync::kNone).
template <typename Fill>
codec::Status Commit(const std::string& target, Fill fill, Sync sync = Sync::kFileAndFolder) {
    if (codec::Status written = WritePartial(target, fill, sync); !written.ok()) return written;
    return Publish(target, sync);
}

// The copy of `source` in the partial file of `target`, synced.
codec::Status CopyToPartial(const std::string& source, const std::string& target) {
    Fd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0) return SystemError("Cannot open", source, errno);
    struct stat info {};
    if (::fstat(from.get(), &info) != 0) return SystemError("Cannot read", source, errno);
    return WritePartial(
        target,
        [&](int to, const std::string& partial) {
            return CopyBytes(from.get(), to, info.st_size, source, partial);
        },
        Sync::kFileAndFolder);
}

}  // namespace

DurableCopy::DurableCopy(std::string source, std::string target)
    : target_(std::move(target)),
      partial_(std::async(std::launch::async | std::launch::deferred,
                          [source = std::move(source), target = target_] {
                              return CopyToPartial(source, target);
                          })) {}

DurableCopy::~DurableCopy() {
    // A copy left to run within Finish has written nothing.
    if (!partial_.valid() ||
        partial_.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) {
        return;
    }
    if (partial_.get().ok()) ::unlink(PartialOf(target_).c_str());
}

codec::Status DurableCopy::Finish() {
    if (codec::Status copied = partial_.get(); !copied.ok()) return copied;
    return Publish(target_, Sync::kFileAndFolder);
}

namespace {

codec::Status WriteFile(const std::string& target, std::string_view bytes, Sync sync) {
    return Commit(
        target,
        [&](int to, const std::string& partial) -> codec::Status {
            for (size_t done = 0; done < bytes.size();) {
                const ssize_t n = ::write(to, bytes.data() + done, bytes.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return SystemError("Cannot write", partial, errno);
                done += static_cast<size_t>(n);
            }
            return codec::Status::Ok();
        },
        sync);
}

}  // namespace

codec::Status WriteFileDurably(const std::string& target, std::string_view bytes) {
    return WriteFile(target, bytes, Sync::kFileAndFolder);
}

codec::Status WriteFileUnsynced(const std::string& target, std::string_view bytes) {
    return WriteFile(target, bytes, Sync::kNone);
}

codec::Status EnsureFolderDurably(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0755) != 0) {
        if (errno != EEXIST) return SystemError("Cannot create the folder", folder, errno);
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            return SystemError("Cannot create the folder", folder, ENOTDIR);
        }
        return codec::Status::Ok();
    }
    return SyncFolder(ParentOf(folder));
}

}  // namespace horavel::store
