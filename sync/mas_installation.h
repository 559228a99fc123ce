#pragma once
// Which kind of MAS installation a folder holds, decided only by which marker files exist
// (their contents are never read), and where the ProvideX client and its settings lie in it.

#include <string>

namespace horavel::sync {

// P + "/soa/startup.m4p": present in a MAS 90 installation.
std::string StartupPath(const std::string& masFolder);

// True when `startupPath` exists (MAS 90) or, failing that, when the MAS 200 client marker
// "home/wkStatus.flp" exists under `masFolder`. `isMas200` is written only when the startup
// file is missing, so a folder with both markers counts as MAS 90. Paths below the MAS folder
// match without regard to case.
bool FindMasInstallation(const std::string& startupPath, const std::string& masFolder,
                         bool& isMas200);

// The folders and files of an installation, resolved without regard to case.
std::string HomeFolder(const std::string& masFolder);        // P/Home
std::string ClientProgram(const std::string& masFolder);     // P/Home/pvxwin32.exe
std::string LauncherSettings(const std::string& masFolder);  // P/Launcher/sota.ini

}  // namespace horavel::sync
