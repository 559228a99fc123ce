#pragma once
// Small folders on disk for the sync tests: a temporary folder that goes away with the test,
// and MAS installations of each kind, made of their marker files only.

#include <filesystem>
#include <string>

namespace horavel::sync::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  private:
    std::string path_;
};

enum class MasKind { kMas90, kMas200, kBoth, kNone };

// Creates `masFolder` with the marker files of `kind` and a Home folder (spelt `home` to test
// that spelling does not matter), unless `withHome` is false.
void MakeMasFolder(const std::string& masFolder, MasKind kind, const std::string& homeName = "Home",
                   bool withHome = true);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace horavel::sync::testing
