#include "sync/program_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace horavel::sync {
namespace {

std::filesystem::path Executable() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

}  // namespace

std::string DataFolder() {
    if (const char* home = std::getenv("HORAVEL_HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    return Executable().parent_path().string();
}

std::string ExecutableName() {
    return Executable().filename().string();
}

}  // namespace horavel::sync
