#pragma once
// The settings file mas90.ini in the data folder, written by the configuration window and read
// by the sync launcher: line 1 the MAS folder, line 2 the ProvideX arguments.

#include <string>

#include "sync/run_error.h"

namespace horavel::sync {

struct SyncSettings {
    std::string masFolder;  // line 1, no trailing separator
    std::string arguments;  // line 2
};

std::string SettingsFilePath(const std::string& dataFolder);  // data folder + "/mas90.ini"

// 53 when the file is missing, 62 when it holds fewer than two lines.
RunError ReadSyncSettings(const std::string& path, SyncSettings& settings);
// Line 1 alone, as the configuration window needs it: 62 only when the file is empty.
RunError ReadSyncFolder(const std::string& path, std::string& masFolder);
// Rewrites the file whole, each line ended by CR LF.
RunError WriteSyncSettings(const std::string& path, const SyncSettings& settings);

}  // namespace horavel::sync
