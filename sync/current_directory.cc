/*
 * Saves the current directory on construction and restores it in the destructor, but only after a
 * ChangeTo that succeeded.
 */
#include "sync/current_directory.h"

#include <system_error>

namespace horavel::sync {

namespace fs = std::filesystem;

ScopedCurrentDirectory::ScopedCurrentDirectory() {
    std::error_code ec;
    // If the current directory cannot be read, previous_ stays empty and nothing is restored.
    previous_ = fs::current_path(ec);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    if (!changed_ || previous_.empty()) return;
    std::error_code ec;
    fs::current_path(previous_, ec);
}

RunError ScopedCurrentDirectory::ChangeTo(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return RunError::PathNotFound();
    fs::current_path(folder, ec);
    if (ec) return RunError::PermissionDenied();
    changed_ = true;
    return RunError::Ok();
}

}  // namespace horavel::sync
