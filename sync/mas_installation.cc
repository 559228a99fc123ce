/*
 * Decides whether a folder holds a MAS installation from two marker files and builds the paths of
 * the client and its settings in it; each lookup below the MAS folder goes through
 * ResolveWithoutCase.
 */
#include "sync/mas_installation.h"

#include "sync/path_without_case.h"

namespace horavel::sync {
namespace {

constexpr std::string_view kStartupFile = "soa/startup.m4p";
constexpr std::string_view kClientMarker = "home/wkStatus.flp";

// A path the caller built as P + "/" + rest is resolved below P without regard to case; any
// other path is taken as written.
bool FileExistsBelow(const std::string& path, const std::string& masFolder) {
    const std::string prefix = masFolder + "/";
    // Only a path starting with P + "/" is resolved piece by piece: with P "/mnt/mas",
    // "/mnt/mas/soa/startup.m4p" resolves "soa/startup.m4p" below P.
    if (path.compare(0, prefix.size(), prefix) == 0) {
        return IsFile(ResolveWithoutCase(masFolder, std::string_view(path).substr(prefix.size())));
    }
    return IsFile(path);
}

}  // namespace

std::string StartupPath(const std::string& masFolder) {
    return masFolder + "/" + std::string(kStartupFile);
}

bool FindMasInstallation(const std::string& startupPath, const std::string& masFolder,
                         bool& isMas200) {
    if (FileExistsBelow(startupPath, masFolder)) return true;
    // Reached only when the startup file is missing, so isMas200 is left untouched for MAS 90.
    isMas200 = IsFile(ResolveWithoutCase(masFolder, kClientMarker));
    return isMas200;
}

std::string HomeFolder(const std::string& masFolder) {
    return ResolveWithoutCase(masFolder, "Home");
}

std::string ClientProgram(const std::string& masFolder) {
    return ResolveWithoutCase(masFolder, "Home/pvxwin32.exe");
}

std::string LauncherSettings(const std::string& masFolder) {
    return ResolveWithoutCase(masFolder, "Launcher/sota.ini");
}

}  // namespace horavel::sync
