#pragma once
// Application preferences. They live on the handheld as resources of two resource databases:
// "Saved Preferences", which a backup keeps, and "Unsaved Preferences". A preference is the
// resource whose type is its application's creator code and whose id is the preference id;
// its bytes are the preference's version (2 bytes, big-endian) and then its own bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "horavel/codec/field_codec.h"
#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite {

inline constexpr std::string_view kSavedPreferences = "Saved Preferences";
inline constexpr std::string_view kUnsavedPreferences = "Unsaved Preferences";
inline constexpr size_t kPreferenceVersionSize = 2;

inline std::string_view PreferenceDatabase(bool backup) {
    return backup ? kSavedPreferences : kUnsavedPreferences;
}

struct AppPreference {
    int16_t version = 0;
    codec::Bytes data;  // without the version
};

// Refuses outside a HotSync; kErrorInvalidArgument for a creator that is not four characters
// or an id outside 0..65535; kErrorNotFound when the database or the preference is missing;
// kErrorDamaged for a resource shorter than its version.
Result<AppPreference> ReadAppPreference(std::string_view creator, int32_t id, bool backup);

// Writes (or replaces) the preference, creating its database when the handheld has none yet.
Status WriteAppPreference(std::string_view creator, int32_t id, bool backup, int16_t version,
                          codec::ByteView data);

}  // namespace horavel::syncsuite
