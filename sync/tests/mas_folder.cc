/*
 * Disk helpers for the sync tests. TempFolder makes a unique folder under the system temporary
 * directory and removes it, with all it holds, on destruction. WriteFile and ReadFile move raw
 * bytes. MakeMasFolder lays down only the marker files that tell a MAS 90 installation from a MAS
 * 200 one.
 */
#include "sync/tests/mas_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace horavel::sync::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "horavel-sync-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer itself, which is why the string's writable data
    // is passed and then kept as the path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Parent folders are made first, so any path inside a TempFolder can be written in one call.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads back as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void MakeMasFolder(const std::string& masFolder, MasKind kind, const std::string& homeName,
                   bool withHome) {
    fs::create_directories(masFolder);
    // kBoth writes both markers, and kNone writes neither, leaving just the folder and, by
    // default, its home folder.
    if (kind == MasKind::kMas90 || kind == MasKind::kBoth) {
        WriteFile(masFolder + "/soa/startup.m4p", "");
    }
    if (kind == MasKind::kMas200 || kind == MasKind::kBoth) {
        // Writing this marker creates the home folder under the given spelling, even when withHome
        // is false.
        WriteFile(masFolder + "/" + homeName + "/wkStatus.flp", "");
    }
    if (withHome) fs::create_directories(masFolder + "/" + homeName);
}

}  // namespace horavel::sync::testing
