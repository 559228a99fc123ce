/*
 * Reads and writes the line-based text files the sync settings use. Open checks the path with
 * std::filesystem before opening, so each kind of failure maps to its own RunError, and ReadLine
 * then takes one line at a time from the open stream. WriteTextFile checks every line before it
 * touches the disk, writes them to a temporary file beside the target, and renames that file over
 * the target.
 */
#include "sync/text_file.h"

#include <filesystem>
#include <system_error>

namespace horavel::sync {
namespace {

namespace fs = std::filesystem;

RunError ErrorForMissing(const fs::path& path) {
    std::error_code ec;
    // A bare file name has an empty parent, so the current folder is checked; for example
    // "settings.txt" tests ".".
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // A missing folder outranks a missing file: "/no/such/dir/a.txt" gives PathNotFound, not
    // FileNotFound.
    if (!fs::is_directory(folder, ec)) return RunError::PathNotFound();
    return RunError::FileNotFound();
}

}  // namespace

RunError TextFile::Open(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return ErrorForMissing(path);
    if (!fs::is_regular_file(status)) return RunError::AccessError();
    in_.open(path, std::ios::binary);
    if (!in_) return RunError::PermissionDenied();
    return RunError::Ok();
}

TextFile::Read TextFile::ReadLine(std::string& line) {
    line.clear();
    // Checking for end of file first means a file ending in "\n" yields no extra empty line after
    // its last one.
    if (!in_.is_open() || in_.peek() == std::char_traits<char>::eof()) return Read::kEnd;
    char c;
    while (in_.get(c) && c != '\n') {
        // The check comes before appending, so a line of exactly kMaxLineLength characters is read
        // whole, and one more character gives kTooLong with the stream left partway through that
        // line.
        if (line.size() == kMaxLineLength) return Read::kTooLong;
        line += c;
    }
    // A final line with no "\n" still returns kLine, and only one trailing CR is removed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Read::kLine;
}

RunError WriteTextFile(const std::string& path, const std::string* lines, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Every line is checked before anything is written, so a refused call leaves the disk
        // untouched.
        if (lines[i].find_first_of("\r\n") != std::string::npos) {
            return RunError::Other(5, "Invalid procedure call or argument");
        }
    }
    std::error_code ec;
    const fs::path target(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, ec)) return RunError::PathNotFound();
    // For "cfg.txt" the new text goes to "cfg.txt.new" in the same folder, so the rename stays
    // within one folder.
    const fs::path temporary = target.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return RunError::PermissionDenied();
        for (size_t i = 0; i < count; ++i) out << lines[i] << "\r\n";
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return RunError::AccessError();
        }
    }
    // The rename replaces the target in one step; on failure the temporary file is removed and the
    // old file is kept.
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return RunError::PermissionDenied();
    }
    return RunError::Ok();
}

}  // namespace horavel::sync
