#pragma once
// The conduit manager: the conduits registered with the HotSync, one per creator code, each
// with the information it was registered with.
//
// A registration is the text file conduits/<creator>.conduit (device_layout.h) of
// "Key=Value" lines, UTF-8; the keys are those of ConduitInfo below, lines with other keys or
// without "=" are ignored, and a key given twice keeps its last value.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite {

// A registration's information. A value the file does not give stays empty; a priority that
// is not a decimal Long stays unset.
struct ConduitInfo {
    std::string creatorId;
    std::string conduit;  // the conduit's library
    std::string directory;
    std::string file;
    std::string remoteDatabase;
    std::string userName;
    std::string title;
    std::string information;
    std::optional<int32_t> priority;
    friend bool operator==(const ConduitInfo&, const ConduitInfo&) = default;
};

// The registration of `creator`. Refuses outside a HotSync; kErrorInvalidArgument for a
// creator that is not four characters; kErrorConduitNotFound when none is registered;
// kErrorConduitUnreadable for a registration that is not text or is over 64 KB.
Result<ConduitInfo> FindConduit(std::string_view creator);

// Registers a conduit on `device` (created when missing), replacing any registration of the
// same creator, durably. For tools and tests; it needs no HotSync to be running.
Status RegisterConduit(const std::filesystem::path& device, const ConduitInfo& info);

}  // namespace horavel::syncsuite
