#pragma once
// The user whose HotSync is running: the id in <device>/hotsync-user and the name in
// <device>/users/<id>/name (device_layout.h).

#include <cstdint>
#include <filesystem>
#include <string>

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

// Sets up `device` (created when missing) with `user` as the user of its HotSyncs, durably.
// For tools and tests that prepare a handheld; it needs no HotSync to be running.
Status WriteHotSyncUser(const std::filesystem::path& device, const HotSyncUser& user);

}  // namespace horavel::syncsuite
