// The C library's file calls, seen on their way through (see file_call_shim.h). Defining
// them here puts them ahead of the C library's for the whole program; each passes the call
// on to the next definition, found with dlsym.
#undef _FORTIFY_SOURCE
#include "file_call_shim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

namespace horavel::store::testing {
namespace {

template <typename Function>
Function* Next(const char* name) {
    void* found = ::dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::fprintf(stderr, "file_call_shim: no %s to pass calls to\n", name);
        std::abort();
    }
    return reinterpret_cast<Function*>(found);
}

#define NEXT(name) static auto* const next = horavel::store::testing::Next<decltype(::name)>(#name)

// One file of the folder, whatever names it goes by.
struct Node {
    codec::Bytes synced;  // its bytes at its last sync; none before the first
};

struct Followed {
    std::string folder;
    std::function<void()> beforeSync;
    std::map<std::string, std::shared_ptr<Node>> names;        // now
    std::map<std::string, std::shared_ptr<Node>> syncedNames;  // at the folder's last sync
    std::map<int, std::shared_ptr<Node>> files;                // open descriptors
    std::map<int, bool> folders;                               // descriptors of the folder
    bool inHook = false;
};

Followed* followed = nullptr;
long exitCountdown = 0;

// The name inside the followed folder, or empty when the path is elsewhere.
std::string NameIn(const char* path) {
    if (followed == nullptr || path == nullptr) return {};
    const std::string p(path);
    const std::string& folder = followed->folder;
    if (p.size() <= folder.size() + 1 || p.compare(0, folder.size(), folder) != 0 ||
        p[folder.size()] != '/')
        return {};
    const std::string name = p.substr(folder.size() + 1);
    return name.find('/') == std::string::npos ? name : std::string();
}

// Counts a call that changes a file; ends the process at the chosen one.
bool ExitsHere() {
    return exitCountdown > 0 && --exitCountdown == 0;
}

void Opened(int fd, const char* path, int flags) {
    if (fd < 0 || followed == nullptr) return;
    std::string_view opened(path != nullptr ? path : "");
    while (opened.size() > 1 && opened.back() == '/') opened.remove_suffix(1);
    if (opened == followed->folder) {
        followed->folders[fd] = true;
        return;
    }
    const std::string name = NameIn(path);
    if (name.empty()) return;
    auto& node = followed->names[name];
    if (!node || ((flags & O_CREAT) && (flags & O_EXCL))) node = std::make_shared<Node>();
    followed->files[fd] = node;
}

// The file's bytes now, read through a descriptor of its own: `fd` may be open for writing
// only.
codec::Bytes ReadAll(int fd) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int reader = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0) {
        std::fprintf(stderr, "file_call_shim: cannot read back %s\n", self.c_str());
        std::abort();
    }
    codec::Bytes bytes;
    uint8_t buffer[65536];
    off_t at = 0;
    ssize_t n;
    while ((n = ::pread(reader, buffer, sizeof buffer, at)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
        at += n;
    }
    ::close(reader);
    return bytes;
}

// Before a sync: the hook sees the files as they were; after it, the sync is recorded.
template <typename Sync>
int Synced(int fd, Sync sync) {
    if (ExitsHere()) ::_exit(0);
    const bool ours =
        followed != nullptr && (followed->files.count(fd) > 0 || followed->folders.count(fd) > 0);
    if (ours && !followed->inHook && followed->beforeSync) {
        followed->inHook = true;
        followed->beforeSync();
        followed->inHook = false;
    }
    const int result = sync();
    if (result != 0 || !ours) return result;
    const int saved = errno;
    if (followed->folders.count(fd) > 0) {
        followed->syncedNames = followed->names;
    } else {
        followed->files[fd]->synced = ReadAll(fd);
    }
    errno = saved;
    return result;
}

// A write that ends the process puts half its bytes down first: the kill lands inside it.
template <typename Write>
ssize_t Written(size_t count, Write write) {
    if (ExitsHere()) {
        write(count / 2);
        ::_exit(0);
    }
    return write(count);
}

}  // namespace

void FollowFolder(const std::string& folder, std::function<void()> beforeSync) {
    delete followed;
    followed = new Followed;
    followed->folder = folder;
    followed->beforeSync = std::move(beforeSync);
}

void StopFollowing() {
    delete followed;
    followed = nullptr;
}

FolderFiles DurableFiles() {
    FolderFiles files;
    if (followed == nullptr) return files;
    for (const auto& [name, node] : followed->syncedNames) files[name] = node->synced;
    return files;
}

void ExitAtFileChange(long n) {
    exitCountdown = n;
}

}  // namespace horavel::store::testing

namespace shim = horavel::store::testing;

extern "C" {

int open(const char* path, int flags, ...) {
    NEXT(open);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    const int fd = next(path, flags, mode);
    shim::Opened(fd, path, flags);
    return fd;
}

int open64(const char* path, int flags, ...) {
    NEXT(open64);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    const int fd = next(path, flags, mode);
    shim::Opened(fd, path, flags);
    return fd;
}

int close(int fd) {
    NEXT(close);
    if (shim::followed != nullptr) {
        shim::followed->files.erase(fd);
        shim::followed->folders.erase(fd);
    }
    return next(fd);
}

int fsync(int fd) {
    NEXT(fsync);
    return shim::Synced(fd, [&] { return next(fd); });
}

int fdatasync(int fd) {
    NEXT(fdatasync);
    return shim::Synced(fd, [&] { return next(fd); });
}

ssize_t write(int fd, const void* bytes, size_t count) {
    NEXT(write);
    return shim::Written(count, [&](size_t n) { return next(fd, bytes, n); });
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
    NEXT(pwrite);
    return shim::Written(count, [&](size_t n) { return next(fd, bytes, n, offset); });
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t offset) {
    NEXT(pwrite64);
    return shim::Written(count, [&](size_t n) { return next(fd, bytes, n, offset); });
}

int ftruncate(int fd, off_t length) {
    NEXT(ftruncate);
    if (shim::ExitsHere()) ::_exit(0);
    return next(fd, length);
}

int rename(const char* from, const char* to) {
    NEXT(rename);
    if (shim::ExitsHere()) ::_exit(0);
    const int result = next(from, to);
    const std::string a = shim::NameIn(from), b = shim::NameIn(to);
    if (result == 0 && !a.empty() && !b.empty()) {
        auto& names = shim::followed->names;
        const auto node = names[a];
        names.erase(a);
        names[b] = node;
    }
    return result;
}

int unlink(const char* path) {
    NEXT(unlink);
    if (shim::ExitsHere()) ::_exit(0);
    const int result = next(path);
    const std::string name = shim::NameIn(path);
    if (result == 0 && !name.empty()) shim::followed->names.erase(name);
    return result;
}

}  // extern "C"
