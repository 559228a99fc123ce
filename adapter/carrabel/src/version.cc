/*
 * Formats the version constants into the text both classes report, and finds the folder of the
 * loaded library file by looking up an address inside it.
 */
#include "version.h"

#include <dlfcn.h>

#include <filesystem>

namespace horavel::brasmere {
namespace {
// dladdr looks up the loaded object that contains this variable's address, which is the library
// file itself.
const char kAnchor = 0;  // an address inside the library
}

std::string FormatVersion(int major, int minor, int revision) {
    std::string minorText = std::to_string(minor);
    // Minor 5 gives "50", so 4, 5, 12 reads "4.50.12"; a minor of two or more digits is kept as it
    // is.
    if (minorText.size() == 1) minorText += "0";
    return std::to_string(major) + "." + minorText + "." + std::to_string(revision);
}

std::string LibraryVersion() {
    return FormatVersion(kVersionMajor, kVersionMinor, kVersionRevision);
}

std::string LibraryFolder() {
    Dl_info info{};
    if (::dladdr(&kAnchor, &info) == 0 || info.dli_fname == nullptr) return "";
    std::error_code error;
    // canonical resolves a relative or linked name to the real file; if that fails the folder is
    // reported as "".
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    return error ? "" : file.parent_path().string();
}

}  // namespace horavel::brasmere
