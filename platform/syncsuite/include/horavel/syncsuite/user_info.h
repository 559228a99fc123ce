#pragma once
// The HotSync users of the desktop: the user whose HotSync is running (the id in
// <device>/hotsync-user) and the user list (every <device>/users/<id>/name), as
// device_layout.h lays them out.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite {

struct HotSyncUser {
    uint32_t id = 0;
    std::string name;  // UTF-8
    friend bool operator==(const HotSyncUser&, const HotSyncUser&) = default;
};

// Refuses outside a HotSync. A device without hotsync-user has no user yet: id 0 and an
// empty name. An id that is not a decimal number, or that names no users/<id>/name, is a
// damaged device (kErrorDamaged).
Result<HotSyncUser> CurrentHotSyncUser();

// The folder of the user whose HotSync is running, users/<id>; refuses outside a HotSync, and
// kErrorNotFound when the device has no user yet.
Result<std::filesystem::path> CurrentUserFolder();

// Every user in the order of the user list, ascending id. Refuses outside a HotSync. An entry
// of users/ whose name is not an id in canonical decimal is not a user; a user folder without
// its name file is a damaged device (kErrorDamaged).
Result<std::vector<HotSyncUser>> HotSyncUsers();

// The first user of the list with this name; kErrorNotFound when none has it.
Result<HotSyncUser> FindHotSyncUser(std::string_view name);

// Sets up `device` (created when missing) with `user` as the user of its HotSyncs, durably.
// For tools and tests that prepare a handheld; it needs no HotSync to be running.
Status WriteHotSyncUser(const std::filesystem::path& device, const HotSyncUser& user);
// Adds `user` to the user list of `device` (or renames it) without making it the HotSync's.
Status AddHotSyncUser(const std::filesystem::path& device, const HotSyncUser& user);

}  // namespace horavel::syncsuite
