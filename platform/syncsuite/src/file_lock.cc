/*
 * Opens or creates a lock file and takes a flock on it, holding the descriptor, and with it the
 * lock, for as long as the FileLock lives.
 */
#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "device_io.h"

namespace horavel::syncsuite::detail {

Result<FileLock> FileLock::Acquire(const std::filesystem::path& path, Kind kind, Wait wait) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ELOOP) return LinkRefused(path);
        return FileSystemFailure("open lock file", path, errno);
    }
    // The descriptor is wrapped before locking so that every failure path below closes it.
    FileLock lock(fd);
    const int operation =
        (kind == Kind::kShared ? LOCK_SH : LOCK_EX) | (wait == Wait::kFail ? LOCK_NB : 0);
    // A flock interrupted by a signal is retried. With LOCK_NB, a conflicting holder gives
    // EWOULDBLOCK at once, which is reported as kErrorDatabaseInUse naming the lock file's stem.
    while (::flock(fd, operation) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) {
            return SyncSuiteFailure(kErrorDatabaseInUse,
                                    path.stem().string() + " is held by another opener");
        }
        return FileSystemFailure("lock", path, errno);
    }
    return lock;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Closing the old descriptor releases the lock it held before this object takes over the
        // other one.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

}  // namespace horavel::syncsuite::detail
