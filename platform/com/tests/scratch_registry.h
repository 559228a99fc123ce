/*
 * ScratchRegistry's constructor makes a unique folder with mkdtemp and points HORAVEL_COM_REGISTRY
 * at a file two levels inside it. Neither the file nor its registry subfolder is created here. The
 * destructor clears the variable and removes the folder, ignoring errors.
 */
#pragma once
// A registry file of the test's own, in a fresh folder, named by HORAVEL_COM_REGISTRY.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace horavel::com::testing {

class ScratchRegistry {
  public:
    ScratchRegistry() {
        std::string pattern = (std::filesystem::temp_directory_path() / "comreg-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        path_ = folder_ / "registry" / "com-registry.json";
        ::setenv("HORAVEL_COM_REGISTRY", path_.c_str(), 1);
    }
    ~ScratchRegistry() {
        ::unsetenv("HORAVEL_COM_REGISTRY");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

}  // namespace horavel::com::testing
