/*
 * Maps the first eight bytes of a lock file as a count shared by every process that maps it. Map
 * opens or creates the file without following a link, grows it to eight bytes when shorter, and
 * maps those bytes shared; the descriptor is closed while the mapping lives on. A move hands the
 * pointer over and leaves the source null, so only the holder with a non-null pointer unmaps it.
 */
#include "change_counter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "device_io.h"

namespace horavel::syncsuite::detail {

Result<ChangeCounter> ChangeCounter::Map(const std::filesystem::path& path) {
    // O_NOFOLLOW makes a link at the path fail with ELOOP, which is reported as a refused link
    // rather than a file-system failure.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ELOOP) return LinkRefused(path);
        return FileSystemFailure("open lock file", path, errno);
    }
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = EINVAL;
    } else if (st.st_size < static_cast<off_t>(sizeof(uint64_t)) &&
               ::ftruncate(fd, sizeof(uint64_t)) != 0) {
        // Growing an empty file to the count's size: another process doing the same at once
        // gives the same size and keeps any count already moved on.
        error = errno;
    }
    // An earlier error skips the mapping, so the single failure report below carries the first
    // errno seen.
    void* mapped =
        error != 0 ? MAP_FAILED
                   : ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (error == 0 && mapped == MAP_FAILED) error = errno;
    ::close(fd);  // the mapping stays
    if (error != 0) return FileSystemFailure("map lock file", path, error);
    return ChangeCounter(static_cast<uint64_t*>(mapped));
}

ChangeCounter::ChangeCounter(ChangeCounter&& other) noexcept
    : count_(std::exchange(other.count_, nullptr)) {}

ChangeCounter& ChangeCounter::operator=(ChangeCounter&& other) noexcept {
    if (this != &other) {
        if (count_ != nullptr) ::munmap(count_, sizeof(uint64_t));
        count_ = std::exchange(other.count_, nullptr);
    }
    return *this;
}

ChangeCounter::~ChangeCounter() {
    if (count_ != nullptr) ::munmap(count_, sizeof(uint64_t));
}

}  // namespace horavel::syncsuite::detail
