/*
 * Runs the folder chooser starting from InitialBrowseFolder(current); BrowseForMasFolder falls
 * back to current when the chooser returns nothing.
 */
#include "sync/browse.h"

#include "sync/path_text.h"

namespace horavel::sync {

std::optional<std::string> ChooseMasParentFolder(FolderChooser& chooser,
                                                 const std::string& current) {
    return chooser.ChooseFolder(InitialBrowseFolder(current));
}

std::string BrowseForMasFolder(FolderChooser& chooser, const std::string& current) {
    return ChooseMasParentFolder(chooser, current).value_or(current);
}

}  // namespace horavel::sync
