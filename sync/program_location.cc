#include "sync/program_location.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace horavel::sync {
namespace {

namespace fs = std::filesystem;

fs::path Executable() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool InOneOfMyGroups(gid_t group) {
    if (group == getegid()) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] == group) return true;
    return false;
}

// Makes the folder readable by the user alone when it is missing; its parents as usual.
std::string MakeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    if (ec) return ec.message();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
    // Whatever stands there already (a folder, or a link to one) must be a folder.
    if (!fs::is_directory(folder, ec)) return "it is not a folder";
    return {};
}

// The folders that hold the programs of the whole system. A program found there shares the
// folder with every other one: it is not the program's own folder, even for the superuser who
// may write to it.
bool SystemProgramFolder(const fs::path& folder) {
    static const char* const kSystemFolders[] = {"/bin",       "/sbin",           "/usr/bin",
                                                 "/usr/sbin",  "/usr/local/bin",  "/usr/local/sbin",
                                                 "/usr/games", "/usr/local/games"};
    const fs::path normal = folder.lexically_normal();
    for (const char* system : kSystemFolders) {
        if (normal == fs::path(system) || normal == fs::path(system) / "") return true;
    }
    return false;
}

}  // namespace

bool UserMayWrite(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // The system's own answer covers read-only mounts and access lists...
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
    // ...and the permission bits are asked as well, since for the superuser it is always yes.
    const mode_t bits = st.st_uid == geteuid()       ? (S_IWUSR | S_IXUSR)
                        : InOneOfMyGroups(st.st_gid) ? (S_IWGRP | S_IXGRP)
                                                     : (S_IWOTH | S_IXOTH);
    return (st.st_mode & bits) == bits;
}

DataFolderChoice ChooseDataFolder(const DataFolderSources& sources) {
    if (!sources.horavelHome.empty()) return {sources.horavelHome, {}};
    if (!sources.programFolder.empty() && !SystemProgramFolder(sources.programFolder) &&
        UserMayWrite(sources.programFolder)) {
        return {sources.programFolder.string(), {}};
    }
    fs::path base;
    if (!sources.xdgDataHome.empty() && sources.xdgDataHome.front() == '/') {
        base = sources.xdgDataHome;
    } else if (!sources.home.empty() && sources.home.front() == '/') {
        base = fs::path(sources.home) / ".local" / "share";
    } else {
        return {{}, "There is no home folder to keep the data in; set HORAVEL_HOME to a folder."};
    }
    const fs::path folder = base / kUserDataFolderName;
    if (const std::string why = MakeFolder(folder); !why.empty()) {
        return {{}, "The data folder " + folder.string() + " cannot be made: " + why + "."};
    }
    return {folder.string(), {}};
}

DataFolderSources SourcesOfThisProcess() {
    DataFolderSources sources{Environment("HORAVEL_HOME"), Environment("XDG_DATA_HOME"),
                              Environment("HOME"), Executable().parent_path()};
    if (sources.home.empty()) {
        if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir) {
            sources.home = account->pw_dir;
        }
    }
    return sources;
}

std::string ExecutableName() {
    return Executable().filename().string();
}

}  // namespace horavel::sync
