#pragma once
// The folder browser of the configuration window: it starts next to the current MAS folder
// and returns the folder that is to hold it.

#include <optional>
#include <string>

#include "sync/seams.h"

namespace horavel::sync {

inline constexpr const char* kBrowsePrompt =
    "Please select the MAS 90 or MAS 200 client installation to synchronize with. "
    "Horavel Rezevi will append MAS90.";
inline constexpr const char* kBrowseCaption = "Browse for Folder";

// The folder the user picked, starting from InitialBrowseFolder(current); nothing when the
// user cancelled.
std::optional<std::string> ChooseMasParentFolder(FolderChooser& chooser,
                                                 const std::string& current);

// The picked folder, or `current` unchanged when the user cancelled.
std::string BrowseForMasFolder(FolderChooser& chooser, const std::string& current);

}  // namespace horavel::sync
