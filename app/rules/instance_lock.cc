#include "app/rules/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace horavel::app {

int InstanceLock::Acquire(const std::string& folder, std::string& error) {
    Release();
    const std::string path = folder + "/" + kLockFileName;
    // The content is never read: only the open, locked file matters. The file is not
    // truncated, so a second copy leaves the first one's file exactly as it was.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int openError = errno;
    // A lock file this user may read but not write (another user's copy made it) still
    // takes the lock; only a lock held elsewhere means another copy is running.
    if (fd < 0 && openError == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "Cannot create the lock file " + path + ": " + std::strerror(openError);
        return kPathFileAccessError;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) return kPermissionDenied;
        error = "Cannot lock the file " + path + ": " + std::strerror(code);
        return kPathFileAccessError;
    }
    fd_ = fd;
    return 0;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace horavel::app
