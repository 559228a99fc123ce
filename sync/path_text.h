#pragma once
// Path texts as the user types and picks them in the configuration window.

#include <string>
#include <string_view>

namespace horavel::sync {

// Cleans the separators of a typed path. "\" and "/" count alike, and neither is turned into
// the other: a separator that directly follows another is removed, so is a "\" at the start,
// and then one separator at the end. A "/" at the start stays: here it is the root of an
// absolute path, and removing it would make every typed path relative.
// C:\\MAS\\\\ -> C:\MAS; \Apps/MAS90/ -> Apps/MAS90; //opt//mas90/ -> /opt/mas90.
std::string NormalisePath(std::string_view path);

// The folder the MAS folder browser starts in: the text before the last "MAS90" in it (in any
// case), trimmed of blanks; the trimmed text when it holds no "MAS90".
std::string InitialBrowseFolder(std::string_view current);

// The MAS folder inside a folder the user picked: picked + "mas90" when it ends with "/",
// else picked + "/mas90".
std::string CandidateMasFolder(const std::string& picked);

}  // namespace horavel::sync
