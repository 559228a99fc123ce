#pragma once
// The library's version, as its classes report it, and where the library file lies.

#include <string>

namespace horavel::brasmere {

inline constexpr int kVersionMajor = 4;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 12;

// major "." minor "." revision, a one-digit minor followed by "0": 4, 0, 12 gives "4.00.12".
std::string FormatVersion(int major, int minor, int revision);
std::string LibraryVersion();

// The folder of the loaded library file, without a trailing "/"; "" when it cannot be told.
std::string LibraryFolder();

}  // namespace horavel::brasmere
