#pragma once
// Where the program keeps its files, and the name its per-user settings are filed under. The
// desktop program, the sync launcher and the settings all take the data folder from here.

#include <filesystem>
#include <string>

namespace horavel::sync {

// The folder under $XDG_DATA_HOME (or ~/.local/share) that an installed program keeps its data in.
inline constexpr const char* kUserDataFolderName = "horavel-rezevi";

// What the choice of the data folder depends on; empty texts stand for unset variables.
struct DataFolderSources {
    std::string horavelHome;              // HORAVEL_HOME
    std::string xdgDataHome;              // XDG_DATA_HOME
    std::string home;                     // HOME, or the account's home folder when unset
    std::filesystem::path programFolder;  // the folder of the running executable
};

// The data folder, or why there is none. `folder` is empty exactly when `error` is not.
struct DataFolderChoice {
    std::string folder;
    std::string error;
};

// Databases, the lock file and mas90.ini live in the data folder:
//  1. the folder HORAVEL_HOME names, as it stands;
//  2. else the program's folder when the user may write to it (a build tree, or a copy the
//     user unpacked), as the program has always kept its data beside itself;
//  3. else $XDG_DATA_HOME/horavel-rezevi, or ~/.local/share/horavel-rezevi when XDG_DATA_HOME
//     is unset or not an absolute path; it is created (readable by the user alone) when
//     missing, and must be a folder.
// An installed program's folder (/usr/bin) is not the user's to write, so its data goes to 3;
// nor is it the program's own folder, so the superuser's data goes to 3 as well.
[[nodiscard]] DataFolderChoice ChooseDataFolder(const DataFolderSources& sources);

// The sources of this process: its environment and the folder of its executable.
DataFolderSources SourcesOfThisProcess();

// True when the permissions of `folder` let this user create files in it. The superuser's
// power to write anywhere does not count: a folder marked read-only is read-only here.
bool UserMayWrite(const std::filesystem::path& folder);

// The file name of the running executable ("horavel").
std::string ExecutableName();

}  // namespace horavel::sync
