/*
 * Lists the names of the files waiting in a user's install folder. The folder is found through the
 * device folder and the id of the user looked up by name, and the names are returned sorted.
 */
#include "horavel/syncsuite/install_queue.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "device_io.h"
#include "horavel/syncsuite/device_layout.h"
#include "horavel/syncsuite/sync_state.h"
#include "horavel/syncsuite/user_info.h"

namespace horavel::syncsuite {

Result<std::vector<std::string>> InstallQueue(std::string_view userName) {
    auto device = DeviceFolder();
    if (!device) return device.error();
    auto user = FindHotSyncUser(userName);
    if (!user) return user.error();
    const std::filesystem::path folder =
        DeviceLayout(device.value()).InstallFolder(user.value().id);

    std::vector<std::string> queued;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A folder that does not exist yet means nothing is queued, so an empty list is returned.
    if (error == std::errc::no_such_file_or_directory) return queued;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code kindError;
        const std::string name = entries->path().filename().string();
        // Dot names and entries that are not regular files are skipped; a failure to read an
        // entry's kind only skips that entry and does not end the listing.
        if (name.starts_with(".") || !entries->is_regular_file(kindError)) continue;
        queued.push_back(name);
    }
    if (error) return detail::FileSystemFailure("list", folder, error.value());
    // Sorting makes the order independent of the order in which the folder lists its entries.
    std::sort(queued.begin(), queued.end());
    return queued;
}

}  // namespace horavel::syncsuite
