/*
 * Reads and writes application preferences held as resources in the handheld's preference
 * databases, keyed by creator code and id. Each stored resource begins with the version, two bytes
 * with the high byte first, followed by the application's data.
 */
#include "horavel/syncsuite/preferences.h"

#include <string>

#include "horavel/syncsuite/database_manager.h"

namespace horavel::syncsuite {
namespace {

// The header codes of the preference databases the handheld makes for itself.
constexpr const char* kPreferenceCreator = "Syst";
constexpr const char* kPreferenceType = "Pref";

Result<ResourceDatabase> OpenOrCreate(std::string_view name) {
    auto database = OpenResourceDatabase(name, open_mode::kReadWrite);
    // Any failure other than not found, such as a damaged file, is returned as it is and is not
    // covered up by creating a new database.
    if (database || database.error().number != kErrorNotFound) return database;
    auto created = CreateResourceDatabase(
        {std::string(name), kPreferenceCreator, kPreferenceType, 0, 0, 0}, open_mode::kReadWrite);
    // Another writer may have made it first.
    if (!created && created.error().number == kErrorAlreadyExists)
        return OpenResourceDatabase(name, open_mode::kReadWrite);
    return created;
}

}  // namespace

Result<AppPreference> ReadAppPreference(std::string_view creator, int32_t id, bool backup) {
    auto database = OpenResourceDatabase(PreferenceDatabase(backup), open_mode::kRead);
    if (!database) return database.error();
    auto bytes = database.value().Read(creator, id);
    if (!bytes) return bytes.error();
    const codec::Bytes& stored = bytes.value();
    if (stored.size() < kPreferenceVersionSize) {
        return SyncSuiteFailure(kErrorDamaged, "the preference \"" + std::string(creator) + "\" " +
                                                   std::to_string(id) +
                                                   " is shorter than its version");
    }
    // The version is rebuilt with the high byte first; for example, bytes 0xFF 0xFE give 0xFFFE,
    // which as int16_t is -2.
    return AppPreference{static_cast<int16_t>(stored[0] << 8 | stored[1]),
                         codec::Bytes(stored.begin() + kPreferenceVersionSize, stored.end())};
}

Status WriteAppPreference(std::string_view creator, int32_t id, bool backup, int16_t version,
                          codec::ByteView data) {
    // Writing opens the database read-write and creates it when it is missing; reading never
    // creates it.
    auto database = OpenOrCreate(PreferenceDatabase(backup));
    if (!database) return database.error();
    const auto bits = static_cast<uint16_t>(version);
    // A negative version is stored through its 16-bit pattern, so -1 is stored as 0xFF 0xFF.
    codec::Bytes stored = {static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits & 0xFF)};
    stored.insert(stored.end(), data.begin(), data.end());
    return database.value().Write(creator, id, stored);
}

}  // namespace horavel::syncsuite
