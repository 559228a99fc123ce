/*
 * Keeps the component registry as a JSON file mapping ProgIDs to CLSIDs and CLSIDs to the library
 * that serves them. Reads load and parse the whole file on every call. Changes go through Modify,
 * which takes an exclusive lock on a companion .lock file, reloads, applies the change, and writes
 * a temporary file that is renamed over the registry. A missing file reads as an empty registry,
 * so the first Register creates it, and its location comes from the environment.
 */
#include "horavel/com/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "horavel/com/class_descriptor.h"

namespace horavel::com {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Both must match on read; any other format or version marks the file as damaged.
constexpr const char* kFormat = "horavel-com-registry";
constexpr int kVersion = 1;

// Every registry file failure is reported as a path/file access error with an empty source.
Error FileError(const std::string& what) {
    return Error{kPathFileAccessError, "", "Component registry: " + what};
}

// Appends strerror(errno), so it must be called before anything else can change errno.
Error SystemError(const std::string& what, const fs::path& path) {
    return FileError(what + " " + path.string() + ": " + std::strerror(errno));
}

// The registry as two maps, the way callers look things up.
struct Contents {
    // ProgID keys keep the case they were registered with; lookups compare them lowercased.
    std::map<std::string, std::string> progids;   // ProgID -> CLSID
    std::map<std::string, Registration> classes;  // CLSID -> class
};

// Checks the whole document before any of it is used; the first problem ends the parse with an
// error naming the file and the part concerned.
Result<Contents> Parse(const std::string& text, const fs::path& path) {
    Contents contents;
    // With exceptions disabled, malformed JSON yields a discarded value instead of a throw.
    const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    auto damaged = [&](const std::string& why) {
        return FileError(path.string() + " is damaged (" + why + ")");
    };
    if (json.is_discarded() || !json.is_object()) return damaged("not a JSON object");
    if (json.value("format", "") != kFormat) return damaged("unknown format");
    if (!json.contains("version") || json["version"] != kVersion) return damaged("version");
    // Absent sections read as empty objects, so a file holding only format and version is valid.
    const Json& progids = json.contains("progids") ? json["progids"] : Json::object();
    const Json& classes = json.contains("classes") ? json["classes"] : Json::object();
    if (!progids.is_object() || !classes.is_object()) return damaged("progids or classes");
    for (const auto& [progid, clsid] : progids.items()) {
        // CLSIDs are stored normalized, and one that does not normalize marks the file damaged; a
        // ProgID whose CLSID has no class entry is still kept and only fails at lookup.
        if (!clsid.is_string() || NormalizeClsid(clsid.get<std::string>()).empty()) {
            return damaged("class of " + progid);
        }
        contents.progids[progid] = NormalizeClsid(clsid.get<std::string>());
    }
    for (const auto& [clsid, entry] : classes.items()) {
        // Keys are normalized too, so two spellings of one CLSID collapse into a single entry, the
        // later one winning.
        const std::string normalized = NormalizeClsid(clsid);
        if (normalized.empty() || !entry.is_object() || !entry.contains("progid") ||
            !entry["progid"].is_string() || !entry.contains("library") ||
            !entry["library"].is_string()) {
            return damaged("class " + clsid);
        }
        contents.classes[normalized] = Registration{entry["progid"].get<std::string>(), normalized,
                                                    entry["library"].get<std::string>()};
    }
    return contents;
}

// std::map iterates in key order, so the same contents always serialize to the same text.
std::string Serialize(const Contents& contents) {
    Json json = Json::object();
    json["format"] = kFormat;
    json["version"] = kVersion;
    json["progids"] = Json::object();
    for (const auto& [progid, clsid] : contents.progids) json["progids"][progid] = clsid;
    json["classes"] = Json::object();
    for (const auto& [clsid, entry] : contents.classes) {
        json["classes"][clsid] = {{"progid", entry.progid}, {"library", entry.library}};
    }
    // Two-space indent plus a trailing newline.
    return json.dump(2) + "\n";
}

Result<Contents> Load(const fs::path& path) {
    std::error_code missing;
    // Only a definite "does not exist" means empty; if the check itself failed, the read below
    // reports why.
    if (!fs::exists(path, missing) && !missing) return Contents{};
    // Cleared so that a failure which sets no errno does not report a stale cause.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return SystemError("cannot read", path);
    std::ostringstream text;
    text << in.rdbuf();
    // bad() catches read errors during the copy; an empty file reads fine here and then fails in
    // Parse.
    if (in.bad()) return SystemError("cannot read", path);
    return Parse(text.str(), path);
}

// Loops because write may accept fewer bytes than asked; EINTR retries, while any other error or a
// zero-byte write fails.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Write beside, sync, rename over, sync the folder: readers see the old file or the new one.
Status Store(const fs::path& path, const Contents& contents) {
    // mkstemp replaces the XXXXXX and creates the file beside the registry, so the rename stays
    // within one directory.
    std::string temp = path.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return SystemError("cannot create a file beside", path);
    const bool written = WriteAll(fd, Serialize(contents)) && ::fsync(fd) == 0;
    // Saved before close, which could change errno, so a write or fsync failure keeps its own
    // cause.
    const int saved = errno;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        // If writing succeeded, the rename is what failed, and errno already holds its cause.
        errno = written ? errno : saved;
        Error error = SystemError("cannot write", path);
        ::unlink(temp.c_str());
        return error;
    }
    // Syncing the directory makes the rename durable; a failure here is ignored because the new
    // file is already in place.
    int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Status::Ok();
}

// Holds the registry's lock file exclusively for one read-modify-write.
class ExclusiveLock {
  public:
    // A separate lock file is used because Store replaces the registry by rename, and a lock on
    // the old file would not serialize writers of the new one; the lock lasts until the destructor
    // closes the descriptor.
    explicit ExclusiveLock(const fs::path& path)
        : fd_(::open((path.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0) {
            // Blocks until the lock is granted, retrying when a signal interrupts the wait.
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~ExclusiveLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool locked() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Every change reloads under the lock, so two processes registering at once do not lose each
// other's entries.
template <typename Change>
Status Modify(Change change) {
    auto path = RegistryPath();
    if (!path) return path.error();
    std::error_code ignored;
    // Errors are ignored here; a directory that could not be made shows up as the lock file
    // failing to open.
    fs::create_directories(path.value().parent_path(), ignored);
    ExclusiveLock lock(path.value());
    if (!lock.locked()) return SystemError("cannot lock", path.value());
    auto contents = Load(path.value());
    if (!contents) return contents.error();
    // The change edits the loaded maps in place and cannot fail, so only loading and storing can.
    change(contents.value());
    return Store(path.value(), contents.value());
}

// Removes every ProgID equal to the given one ignoring case, so registering under a new
// capitalization replaces the old spelling; class entries are left as they are.
void ForgetProgId(Contents& contents, const std::string& progid) {
    const std::string lower = LowerCase(progid);
    for (auto it = contents.progids.begin(); it != contents.progids.end();) {
        // erase returns the following iterator, so the loop advances whether or not it removed.
        it = LowerCase(it->first) == lower ? contents.progids.erase(it) : std::next(it);
    }
}

}  // namespace

// HORAVEL_COM_REGISTRY wins whenever it is non-empty, even if relative; XDG_CONFIG_HOME and HOME
// are used only when absolute.
Result<fs::path> RegistryPath() {
    if (const char* chosen = std::getenv("HORAVEL_COM_REGISTRY"); chosen && *chosen) {
        return fs::path(chosen);
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        return fs::path(config) / "horavel" / "com-registry.json";
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return fs::path(home) / ".config" / "horavel" / "com-registry.json";
    }
    return FileError("no HOME to keep it in");
}

// Returns the class entries in normalized CLSID order; ProgIDs without a class entry are not
// listed.
Result<std::vector<Registration>> ReadRegistry() {
    auto path = RegistryPath();
    if (!path) return path.error();
    auto contents = Load(path.value());
    if (!contents) return contents.error();
    std::vector<Registration> all;
    for (const auto& [clsid, entry] : contents.value().classes) all.push_back(entry);
    return all;
}

Result<Registration> FindRegistration(std::string_view progid) {
    auto path = RegistryPath();
    if (!path) return path.error();
    auto contents = Load(path.value());
    // An unreadable or damaged registry is reported as a failure to create the object, keeping the
    // file error's description.
    if (!contents) return Error{kCannotCreateObject, "", contents.error().description};
    const std::string lower = LowerCase(progid);
    // ProgIDs are matched ignoring case by a linear scan, and the first match decides.
    for (const auto& [name, clsid] : contents.value().progids) {
        if (LowerCase(name) != lower) continue;
        auto entry = contents.value().classes.find(clsid);
        // A ProgID whose class entry is gone counts as not registered.
        if (entry == contents.value().classes.end()) break;
        return entry->second;
    }
    return Error{kCannotCreateObject, "",
                 std::string(StandardDescription(kCannotCreateObject)) + " (" +
                     std::string(progid) + " is not registered)"};
}

// All entries are checked before the file is touched, so one bad entry leaves the registry
// unchanged.
Status Register(const std::vector<Registration>& classes) {
    for (const Registration& entry : classes) {
        // The CLSID must normalize, the ProgID must be non-empty and the library path must be
        // absolute.
        if (NormalizeClsid(entry.clsid).empty() || entry.progid.empty() ||
            !fs::path(entry.library).is_absolute()) {
            return Error{kInvalidProcedureCall, "",
                         "Component registry: bad entry " + entry.progid};
        }
    }
    return Modify([&](Contents& contents) {
        for (const Registration& entry : classes) {
            const std::string clsid = NormalizeClsid(entry.clsid);
            // Drops any old spelling of this ProgID first, then maps it to the class.
            ForgetProgId(contents, entry.progid);
            contents.progids[entry.progid] = clsid;
            // An existing entry under the same CLSID, whatever library it named, is replaced.
            contents.classes[clsid] = Registration{entry.progid, clsid, entry.library};
        }
    });
}

Status Unregister(const std::string& library, const std::vector<std::string>& clsids) {
    return Modify([&](Contents& contents) {
        for (const std::string& given : clsids) {
            const std::string clsid = NormalizeClsid(given);
            auto entry = contents.classes.find(clsid);
            // Only classes registered to this library are removed, so another library's claim on
            // the same CLSID stays; unknown CLSIDs are skipped.
            if (entry == contents.classes.end() || entry->second.library != library) continue;
            contents.classes.erase(entry);
            // Every ProgID pointing at the removed class goes too, whatever its name.
            for (auto it = contents.progids.begin(); it != contents.progids.end();) {
                it = it->second == clsid ? contents.progids.erase(it) : std::next(it);
            }
        }
    });
}

}  // namespace horavel::com
