// The C library's file calls, seen on their way through (see file_call_shim.h). Defining
// them here puts them ahead of the C library's for the whole program; each passes the call
// on to the next definition, found with dlsym.
#undef _FORTIFY_SOURCE
#include "file_call_shim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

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
    // Its bytes when it lost its last name; it may still get it back in a power cut.
    std::optional<codec::Bytes> unnamed;
};

// A change to the folder's names since its last sync.
struct NameChange {
    enum Kind { kCreate, kRename, kRemove } kind;
    std::string from;            // rename, remove
    std::string to;              // create, rename
    std::shared_ptr<Node> node;  // create
};

struct Followed {
    std::string folder;
    std::function<void()> beforeSync;
    std::map<std::string, std::shared_ptr<Node>> names;        // now
    std::map<std::string, std::shared_ptr<Node>> syncedNames;  // at the folder's last sync
    std::vector<NameChange> unsyncedNames;                     // since then, in order
    std::map<int, std::shared_ptr<Node>> files;                // open descriptors
    std::map<int, bool> folders;                               // descriptors of the folder
    bool inHook = false;
    bool reading = false;  // the shim's own reads are not followed
};

Followed* followed = nullptr;
long exitCountdown = 0;

struct Frozen {
    std::string path;
    struct stat times;
};
std::optional<Frozen> frozen;

struct Aged {
    std::string path;
    int seconds;
};
std::optional<Aged> aged;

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
    if (fd < 0 || followed == nullptr || followed->reading) return;
    std::string_view opened(path != nullptr ? path : "");
    while (opened.size() > 1 && opened.back() == '/') opened.remove_suffix(1);
    if (opened == followed->folder) {
        followed->folders[fd] = true;
        return;
    }
    const std::string name = NameIn(path);
    if (name.empty()) return;
    auto& node = followed->names[name];
    if (!node || ((flags & O_CREAT) && (flags & O_EXCL))) {
        node = std::make_shared<Node>();
        followed->unsyncedNames.push_back({NameChange::kCreate, {}, name, node});
    }
    followed->files[fd] = node;
}

codec::Bytes ReadPath(const std::string& path) {
    followed->reading = true;
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    followed->reading = false;
    if (reader < 0) {
        std::fprintf(stderr, "file_call_shim: cannot read back %s\n", path.c_str());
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

// The file's bytes now, read through a descriptor of its own: `fd` may be open for writing
// only.
codec::Bytes ReadAll(int fd) {
    return ReadPath("/proc/self/fd/" + std::to_string(fd));
}

// The node's bytes now, written to disk or not.
codec::Bytes Current(const std::shared_ptr<Node>& node) {
    for (const auto& [fd, open] : followed->files)
        if (open == node) return ReadAll(fd);
    for (const auto& [name, named] : followed->names)
        if (named == node) return ReadPath(followed->folder + "/" + name);
    return node->unnamed ? *node->unnamed : node->synced;
}

// Before `name` stops naming its node: keeps the node's bytes when no other name is left,
// since a power cut may undo the change.
void LosingName(const std::string& name) {
    const auto found = followed->names.find(name);
    if (found == followed->names.end()) return;
    const auto node = found->second;
    for (const auto& [other, named] : followed->names)
        if (named == node && other != name) return;
    node->unnamed = Current(node);
}

// `old` with some of the sectors that differ in `now`, cut to either length: what the disk
// may hold of a file changed since its last sync. Bytes neither version had read as zeros.
codec::Bytes Mixed(const codec::Bytes& old, const codec::Bytes& now, std::mt19937& random) {
    constexpr size_t kSector = 512;
    std::bernoulli_distribution kept(std::uniform_real_distribution<double>(0, 1)(random));
    codec::Bytes mixed(std::max(old.size(), now.size()), 0);
    for (size_t start = 0; start < mixed.size(); start += kSector) {
        const codec::Bytes& from = kept(random) ? now : old;
        if (start < from.size())
            std::copy(from.begin() + static_cast<ptrdiff_t>(start),
                      from.begin() + static_cast<ptrdiff_t>(std::min(start + kSector, from.size())),
                      mixed.begin() + static_cast<ptrdiff_t>(start));
    }
    mixed.resize(kept(random) ? now.size() : old.size());
    return mixed;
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
        followed->unsyncedNames.clear();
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
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        auto node = std::make_shared<Node>();
        node->synced = ReadPath(entry.path().string());
        followed->names[entry.path().filename().string()] = node;
    }
    followed->syncedNames = followed->names;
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

FolderFiles PossibleFiles(std::mt19937& random) {
    FolderFiles files;
    if (followed == nullptr) return files;
    std::bernoulli_distribution reached(std::uniform_real_distribution<double>(0, 1)(random));
    auto names = followed->syncedNames;
    for (const NameChange& change : followed->unsyncedNames) {
        if (!reached(random)) continue;
        switch (change.kind) {
            case NameChange::kCreate:
                names[change.to] = change.node;
                break;
            case NameChange::kRename:
                // Only a name the disk holds can move.
                if (const auto found = names.find(change.from); found != names.end()) {
                    names[change.to] = found->second;
                    names.erase(change.from);
                }
                break;
            case NameChange::kRemove:
                names.erase(change.from);
                break;
        }
    }
    for (const auto& [name, node] : names) files[name] = Mixed(node->synced, Current(node), random);
    return files;
}

void FreezeTimes(const std::string& path) {
    frozen.reset();
    if (path.empty()) return;
    Frozen times{path, {}};
    if (::stat(path.c_str(), &times.times) != 0) {
        std::fprintf(stderr, "file_call_shim: no %s to freeze\n", path.c_str());
        std::abort();
    }
    frozen = times;
}

void AgeTimes(const std::string& path, int seconds) {
    aged.reset();
    if (!path.empty()) aged = Aged{path, seconds};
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
    const std::string a = shim::NameIn(from), b = shim::NameIn(to);
    const bool ours = !a.empty() && !b.empty() && shim::followed->names.count(a) > 0;
    if (ours && a != b) shim::LosingName(b);
    const int result = next(from, to);
    if (result == 0 && ours && a != b) {
        auto& names = shim::followed->names;
        names[b] = names[a];
        names.erase(a);
        shim::followed->unsyncedNames.push_back({shim::NameChange::kRename, a, b, nullptr});
    }
    return result;
}

int stat(const char* path, struct stat* info) {
    NEXT(stat);
    const int result = next(path, info);
    if (result == 0 && shim::frozen && shim::frozen->path == path) {
        info->st_atim = shim::frozen->times.st_atim;
        info->st_mtim = shim::frozen->times.st_mtim;
        info->st_ctim = shim::frozen->times.st_ctim;
    }
    if (result == 0 && shim::aged && shim::aged->path == path) {
        info->st_mtim.tv_sec -= shim::aged->seconds;
        info->st_ctim.tv_sec -= shim::aged->seconds;
    }
    return result;
}

int unlink(const char* path) {
    NEXT(unlink);
    if (shim::ExitsHere()) ::_exit(0);
    const std::string name = shim::NameIn(path);
    const bool ours = !name.empty() && shim::followed->names.count(name) > 0;
    if (ours) shim::LosingName(name);
    const int result = next(path);
    if (result == 0 && ours) {
        shim::followed->names.erase(name);
        shim::followed->unsyncedNames.push_back({shim::NameChange::kRemove, name, {}, nullptr});
    }
    return result;
}

}  // extern "C"
