/*
 * Refuses a path by its last name and by every slash-separated part of it.
 */
#include "database_paths.h"

namespace horavel::store {

bool IsSafeDatabasePath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return false;
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return false;
    size_t start = 0;
    // Runs while start <= size so the part after the last slash is checked too: "a/../b" stops at
    // "..".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace horavel::store
