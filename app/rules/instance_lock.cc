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
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int code = errno;
        error = std::strerror(code);
        return code == EACCES ? kPermissionDenied : code;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) return kPermissionDenied;
        error = std::strerror(code);
        return code;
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
