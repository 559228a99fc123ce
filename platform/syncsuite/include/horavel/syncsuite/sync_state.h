#pragma once
// Whether a HotSync is running. It is, exactly while the environment variable
// HORAVEL_HOTSYNC_DEVICE names an existing folder: the device folder of device_layout.h. Every
// operation on the handheld asks again, so ending the HotSync (unsetting the variable, or
// pointing it elsewhere) stops objects that were opened during it.

#include <filesystem>
#include <string>
#include <string_view>

#include "horavel/syncsuite/device_layout.h"
#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite {

inline constexpr const char* kDeviceVariable = "HORAVEL_HOTSYNC_DEVICE";

bool IsHotSyncRunning();

// The device folder of the running HotSync (absolute); kErrorNotInHotSync otherwise.
Result<std::filesystem::path> DeviceFolder();

// The HotSync an object was opened in. Check() fails with kErrorNotInHotSync once that HotSync
// is over: the variable is unset, names another folder, or the folder is gone.
class HotSyncSession {
  public:
    static Result<HotSyncSession> Current();

    Status Check() const;
    // The variable alone, without looking at the folder: for callers that look at a file in
    // the folder next and call Check() when it is missing.
    Status CheckVariable() const;
    const DeviceLayout& layout() const { return layout_; }

  private:
    HotSyncSession(std::string variable, DeviceLayout layout)
        : variable_(std::move(variable)), layout_(std::move(layout)) {}

    std::string variable_;  // the variable's text when the session began
    DeviceLayout layout_;
};

}  // namespace horavel::syncsuite
