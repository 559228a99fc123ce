#pragma once
// Paths inside a MAS installation. A Windows installation copied or mounted here may spell
// its folders `Home` or `home`, `Launcher` or `launcher`, so every component below the MAS
// folder is matched without regard to (ASCII) case.

#include <string>
#include <string_view>

namespace horavel::sync {

// `base` + "/" + `relative`, each component of `relative` ("/"-separated) replaced by the
// entry of its folder that matches it without regard to case. The exact spelling wins when
// it exists; among several others the first in byte order is taken, so the answer does not
// depend on the order of the folder listing. From the first component that matches nothing
// on, the rest is kept as written, so the result names a path that does not exist.
std::string ResolveWithoutCase(const std::string& base, std::string_view relative);

bool IsFile(const std::string& path);
bool IsDirectory(const std::string& path);

}  // namespace horavel::sync
