#pragma once
// The install manager: the databases queued for a HotSync user to take to the handheld at the
// next HotSync, the files of users/<id>/install/ (device_layout.h).

#include <string>
#include <string_view>
#include <vector>

#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite {

// The queued file names of the user named `userName`, sorted by name; names starting with "."
// (files still being written) and folders are not entries. Refuses outside a HotSync;
// kErrorNotFound when no user of the user list has that name.
Result<std::vector<std::string>> InstallQueue(std::string_view userName);

}  // namespace horavel::syncsuite
