#pragma once
// Changes the process's current directory for a while and puts the previous one back when it
// goes out of scope, whatever happened in between.

#include <filesystem>
#include <string>

#include "sync/run_error.h"

namespace horavel::sync {

class ScopedCurrentDirectory {
  public:
    ScopedCurrentDirectory();
    ~ScopedCurrentDirectory();
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

    // 76 when the folder does not exist, 70 when it cannot be entered.
    RunError ChangeTo(const std::string& folder);

  private:
    std::filesystem::path previous_;
    bool changed_ = false;
};

}  // namespace horavel::sync
