#pragma once
// The per-user component registry: which library serves which class.
//
// Location: $HORAVEL_COM_REGISTRY when set (tests point it at a scratch file), else
// $XDG_CONFIG_HOME/horavel/com-registry.json, else ~/.config/horavel/com-registry.json.
//
// Format (JSON):
//   {
//     "format": "horavel-com-registry",
//     "version": 1,
//     "progids": { "Library.clsName": "{CLSID}" },
//     "classes": { "{CLSID}": { "progid": "Library.clsName", "library": "/abs/path/lib.so" } }
//   }
// ProgIDs compare without regard to case; CLSIDs are kept in upper case. Changes are made under
// an exclusive lock (the file's name + ".lock") and land whole: a new file is written beside
// the old one, synced and renamed over it. A registry that does not read as this format is
// reported and left as it is.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "horavel/com/error.h"

namespace horavel::com {

struct Registration {
    std::string progid;
    std::string clsid;
    std::string library;  // absolute path
    friend bool operator==(const Registration&, const Registration&) = default;
};

Result<std::filesystem::path> RegistryPath();

// Every class registered (none when the file does not exist).
Result<std::vector<Registration>> ReadRegistry();

// The class registered under `progid` (error 429 when there is none).
Result<Registration> FindRegistration(std::string_view progid);

// Adds or replaces the classes, by CLSID and by ProgID.
Status Register(const std::vector<Registration>& classes);

// Removes the classes among `clsids` that `library` serves.
Status Unregister(const std::string& library, const std::vector<std::string>& clsids);

}  // namespace horavel::com
