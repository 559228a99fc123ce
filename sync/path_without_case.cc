/*
 * Resolves a relative path below a base folder one component at a time, taking the exact spelling
 * when it exists and otherwise the case-insensitive match that sorts first among the folder's
 * entries. File-system errors are absorbed through error_code: a folder that cannot be listed
 * simply yields no match.
 */
#include "sync/path_without_case.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace horavel::sync {
namespace {

namespace fs = std::filesystem;

bool SameWithoutCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only ASCII A-Z is folded; other bytes, including those of UTF-8 names, must match
        // exactly.
        const auto lower = [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as the exact spelling
    // and is kept.
    return fs::exists(fs::symlink_status(path, ec));
}

std::optional<std::string> MatchInFolder(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) return std::nullopt;
    std::optional<std::string> best;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string entry = it->path().filename().string();
        // The byte-wise smallest match is kept: of "HOME" and "Home", "HOME" wins whatever order
        // the listing gives.
        if (SameWithoutCase(entry, name) && (!best || entry < *best)) best = std::move(entry);
    }
    return best;
}

}  // namespace

std::string ResolveWithoutCase(const std::string& base, std::string_view relative) {
    // An empty MAS folder names the root, as "" + "/" + relative does, never the current
    // directory: what an empty path box finds must not depend on where the program started.
    fs::path current(base.empty() ? std::string("/") : base);
    bool lost = false;  // once a component is missing, the rest is kept as written
    size_t start = 0;
    // The <= lets the piece after the final "/" be read; empty pieces from "//" or a trailing "/"
    // are skipped.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        const std::string_view part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        if (!lost && !Exists(current / part)) {
            if (auto match = MatchInFolder(current, part)) {
                current /= *match;
                continue;
            }
            lost = true;
        }
        current /= part;
    }
    return current.string();
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace horavel::sync
