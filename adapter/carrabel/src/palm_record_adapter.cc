/*
 * Implements the HotSync-only members of clsPalmRecordAdapter on top of the shared handheld
 * RecordAdapter. Describe publishes these members between the shared state, cursor and utility
 * members. Each method runs its work inside one of the handheld Guarded helpers, with Check
 * unwrapping a syncsuite result or raising its error. Lists come back as one text joined by the
 * character of gbytPvxDelimiter, read again on each call. User, conduit, install-queue and
 * preference members go straight to syncsuite; only OpenResourceDatabase stores an open database,
 * and PurgeDatabase works on the record database the shared members opened.
 */
#include "palm_record_adapter.h"

#include <vector>

#include "horavel/codec/errors.h"
#include "horavel/codec/record_codec.h"
#include "horavel/codec/windows1252.h"
#include "horavel/syncsuite/conduits.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/install_queue.h"
#include "horavel/syncsuite/preferences.h"
#include "horavel/syncsuite/sync_state.h"
#include "horavel/syncsuite/user_info.h"
#include "version.h"

namespace horavel::brasmere {
namespace {

using handheld::Check;
using handheld::Raise;

// The open modes: read (128), and read and write with private records shown (208).
constexpr int32_t kReadMode = 128;
constexpr int32_t kResetMode = 208;
// Used only by KeepSyncAlive.
constexpr const char* kKeepAliveDatabase = "MemoDB";

// Puts `separator` between the texts of consecutive items, with none before the first or after the
// last; an empty vector gives "" and one item gives its text alone.
template <typename T, typename F>
std::string Joined(const std::vector<T>& items, const std::string& separator, F text) {
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) joined += separator;
        joined += text(items[i]);
    }
    return joined;
}

// The two syncsuite numbers that IsConduitRegistered and GetConduitInfo treat as "not registered"
// rather than as errors.
bool IsConduitMissing(int32_t number) {
    return number == syncsuite::kErrorConduitNotFound ||
           number == syncsuite::kErrorConduitUnreadable;
}

}  // namespace

void clsPalmRecordAdapter::Describe(com::ClassBuilder<clsPalmRecordAdapter>& c) {
    using A = clsPalmRecordAdapter;
    using handheld::Own;
    // gstrCreator is inherited, so &A::gstrCreator has the base class's member type; the cast
    // makes it a member pointer of this class for Property.
    c.Creatable("Brasmere.clsPalmRecordAdapter", "{6D1E4A27-93B5-4C08-A7F2-5B3C8E0D9A11}")
        .Property("gstrCreator", static_cast<std::string A::*>(&A::gstrCreator));
    // The shared state is published under the names passed here, which is how the error source
    // comes to be spelt gstrSource in this library.
    handheld::DescribeAdapterState(c, "gstrDatabaseName", "gstrSource");
    c.Property("glngUserID", &A::glngUserID)
        .Property("gstrUserName", &A::gstrUserName)
        .Method("OpenDatabase", &A::OpenDatabase,
                {com::Param("usesSchema", true), com::Param("numFields", int16_t{0})})
        .Method("OpenResourceDatabase", &A::OpenResourceDatabase, {"strResDBname"});
    handheld::DescribeCursorMembers(c);
    c.Method("GetUserPath", &A::GetUserPath, {});
    handheld::DescribeUtilityMembers(c);
    c.Method("KeepSyncAlive", &A::KeepSyncAlive, {})
        .Method("GetUserNames", &A::GetUserNames, {})
        .Method("GetUserIDs", &A::GetUserIDs, {})
        .Method("GetUserCount", &A::GetUserCount, {})
        .Method("ReadQRIDeviceID", &A::ReadQRIDeviceID, {"Creator", "nID", "bBackup", "version"})
        .Method("WriteQRIDeviceID", &A::WriteQRIDeviceID,
                {"Creator", "nID", "bBackup", "version", "deviceID"})
        .Method("IsConduitRegistered", &A::IsConduitRegistered, {"Creator"})
        .Method("GetConduitInfo", &A::GetConduitInfo, {"Creator"})
        .Method("ResetModifiedFlags", &A::ResetModifiedFlags, {"strDbName"})
        .Method("GetInstallQueueList", &A::GetInstallQueueList, {"UserName"})
        .Method("GetVersion", &A::GetVersion, {})
        .Method("GetDLLPath", &A::GetDLLPath, {})
        .Method("GetRawAppPreferences", &A::GetRawAppPreferences, {"prefID", "bBackup", "nVersion"})
        .Method("PurgeDatabase", &A::PurgeDatabase, {});
}

clsPalmRecordAdapter::clsPalmRecordAdapter() : RecordAdapter(codec::Flavour::kHotSync) {
    // Set before anything else, so Separator has a delimiter even when no HotSync is running.
    gbytPvxDelimiter = codec::kDefaultPvxDelimiter;
    // Outside a HotSync, glngUserID stays 0 and gstrUserName stays empty.
    if (!syncsuite::IsHotSyncRunning()) return;
    // A device whose user files are damaged leaves the object without a user, as outside a
    // HotSync; the members that need the user report the damage.
    if (auto user = syncsuite::CurrentHotSyncUser()) {
        glngUserID = static_cast<int32_t>(user.value().id);
        gstrUserName = user.value().name;
    }
}

// Converts the delimiter code to its character; with the default code the separator is a two-byte
// UTF-8 text, not one byte.
std::string clsPalmRecordAdapter::Separator() const {
    return codec::CharFromAnsiCode(gbytPvxDelimiter);
}

// All the work, the schemaless read included, is done by the shared OpenWith.
int32_t clsPalmRecordAdapter::OpenDatabase(bool& usesSchema, int16_t& numFields) {
    return OpenWith(usesSchema, numFields);
}

// Returns 0 on success; when the body raises, the second lambda gives the number,
// kDatabaseOpenFailed unless TrappedNumber finds another in the error.
int32_t clsPalmRecordAdapter::OpenResourceDatabase(std::string& strResDBname) {
    return handheld::Guarded<int32_t>(
        *this,
        [&]() -> int32_t {
            // An empty name is refused before syncsuite is reached.
            if (strResDBname.empty()) Raise(codec::errors::NoDatabaseNameOnOpen());
            // The argument is evaluated before emplace runs, so a failed open raises and leaves
            // any earlier resource database in resources_; a successful one replaces it.
            resources_.emplace(Check(syncsuite::OpenResourceDatabase(strResDBname, kReadMode)));
            return 0;
        },
        [](const com::Error& e) { return handheld::TrappedNumber(e, codec::kDatabaseOpenFailed); });
}

std::string clsPalmRecordAdapter::GetUserPath() {
    return handheld::GuardedText(*this, [&] {
        const std::string path = Check(syncsuite::CurrentUserFolder()).string();
        gStrDatabaseName = "test";
        return path;
    });
}

void clsPalmRecordAdapter::KeepSyncAlive() {
    handheld::GuardedSub(*this, [] {
        // Opened and let go at once: the HotSync sees activity and does not time out.
        Check(syncsuite::OpenRecordDatabase(kKeepAliveDatabase, kResetMode));
    });
}

// One name per HotSync user, in the order HotSyncUsers returns them; GetUserIDs gives the ids in
// the same order, so the two lists line up item by item.
std::string clsPalmRecordAdapter::GetUserNames() {
    return handheld::GuardedText(*this, [&] {
        return Joined(Check(syncsuite::HotSyncUsers()), Separator(),
                      [](const syncsuite::HotSyncUser& user) { return user.name; });
    });
}

std::string clsPalmRecordAdapter::GetUserIDs() {
    return handheld::GuardedText(*this, [&] {
        return Joined(Check(syncsuite::HotSyncUsers()), Separator(),
                      [](const syncsuite::HotSyncUser& user) { return std::to_string(user.id); });
    });
}

// The count as a 32-bit number; with no users it is 0.
int32_t clsPalmRecordAdapter::GetUserCount() {
    return handheld::GuardedLong(
        *this, [] { return static_cast<int32_t>(Check(syncsuite::HotSyncUsers()).size()); });
}

std::string clsPalmRecordAdapter::ReadQRIDeviceID(std::string& Creator, int32_t& nID,
                                                  bool& /*bBackup*/, int16_t& /*version*/) {
    // bBackup and version are not used: the saved preferences database is always the one read.
    return handheld::GuardedText(*this, [&]() -> std::string {
        auto opened = syncsuite::OpenResourceDatabase(syncsuite::kSavedPreferences, kReadMode);
        // A device without the saved preferences database gives "" rather than an error; any other
        // failure to open is raised.
        if (!opened && opened.error().number == syncsuite::kErrorNotFound) return "";
        syncsuite::ResourceDatabase preferences = Check(std::move(opened));
        // The scan starts from the first resource however the database was left.
        preferences.ResetIterator();
        while (!preferences.AtEnd()) {
            const auto resource = Check(preferences.ReadNext());
            // Another application's preference of the same id is not this one's.
            if (!resource || resource->id != nID || resource->type != Creator) continue;
            const codec::Bytes& data = resource->data;
            // The stored data is the version bytes followed by the identifier, so data shorter
            // than the version cannot hold one and is reported as damaged.
            if (data.size() < syncsuite::kPreferenceVersionSize) {
                Raise(syncsuite::SyncSuiteFailure(syncsuite::kErrorDamaged,
                                                  "the preference \"" + Creator + "\" " +
                                                      std::to_string(nID) +
                                                      " is shorter than its version"));
            }
            // The identifier was stored with its terminating 0, which is not part of it.
            std::string ansi(data.begin() + syncsuite::kPreferenceVersionSize, data.end());
            // For data of kPreferenceVersionSize bytes followed by "AB", a 0 and more bytes, ansi
            // becomes "AB"; without a 0 the whole remainder is kept.
            ansi = ansi.substr(0, ansi.find('\0'));
            return codec::AnsiToUtf8(ansi);
        }
        // No resource of that type and id gives "".
        return "";
    });
}

void clsPalmRecordAdapter::WriteQRIDeviceID(std::string& Creator, int32_t& nID, bool& bBackup,
                                            int16_t& version, std::string& deviceID) {
    handheld::GuardedSub(*this, [&] {
        // The identifier is stored in the ANSI code page with a terminating 0, the form
        // ReadQRIDeviceID strips again.
        const std::string ansi = codec::Utf8ToAnsi(deviceID);
        codec::Bytes bytes(ansi.begin(), ansi.end());
        bytes.push_back(0);
        Check(syncsuite::WriteAppPreference(Creator, nID, bBackup, version, bytes));
    });
}

int16_t clsPalmRecordAdapter::IsConduitRegistered(std::string& Creator) {
    return handheld::Guarded<int16_t>(
        *this,
        [&]() -> int16_t {
            // Returns 1 when the conduit is found and -1 when it is missing or unreadable; any
            // other error is raised, and the trap lambda turns its number into the 16-bit result.
            auto conduit = syncsuite::FindConduit(Creator);
            if (conduit) return 1;
            if (IsConduitMissing(conduit.error().number)) return -1;
            Raise(conduit.error());
        },
        [](const com::Error& e) { return handheld::IntegerNumber(e.number); });
}

std::string clsPalmRecordAdapter::GetConduitInfo(std::string& Creator) {
    std::string text;
    // Errors other than a missing conduit reach the caller whatever gboolDebug says.
    handheld::Unguarded([&] {
        // A missing or unreadable conduit leaves text empty, so the result is "".
        auto conduit = syncsuite::FindConduit(Creator);
        if (!conduit) {
            if (IsConduitMissing(conduit.error().number)) return;
            Raise(conduit.error());
        }
        const syncsuite::ConduitInfo& info = conduit.value();
        // Nine fields in a fixed order; an absent priority gives an empty last field, so a conduit
        // with priority 2 ends in the separator followed by "2".
        const std::vector<std::string> values = {
            info.creatorId,
            info.conduit,
            info.directory,
            info.file,
            info.remoteDatabase,
            info.userName,
            info.title,
            info.information,
            info.priority ? std::to_string(*info.priority) : ""};
        text = Joined(values, Separator(), [](const std::string& value) { return value; });
    });
    return text;
}

com::Variant clsPalmRecordAdapter::ResetModifiedFlags(std::string& strDbName) {
    return handheld::GuardedVariant(*this, [&] {
        // Opens the named database itself in read and write mode, independent of the database this
        // object has open; it is closed when the lambda returns.
        auto database = Check(syncsuite::OpenRecordDatabase(strDbName, kResetMode));
        Check(database.ResetModifiedFlags());
        // An empty Variant on success.
        return com::Variant();
    });
}

std::string clsPalmRecordAdapter::GetInstallQueueList(std::string& UserName) {
    return handheld::GuardedText(*this, [&] {
        // The count comes first: two queued files a and b give "2", the separator, "a", the
        // separator, "b"; an empty queue gives "0" followed by one separator.
        const std::vector<std::string> queued = Check(syncsuite::InstallQueue(UserName));
        return std::to_string(queued.size()) + Separator() +
               Joined(queued, Separator(), [](const std::string& file) { return file; });
    });
}

std::string clsPalmRecordAdapter::GetVersion() {
    return LibraryVersion();
}

std::string clsPalmRecordAdapter::GetDLLPath() {
    return LibraryFolder();
}

std::string clsPalmRecordAdapter::GetRawAppPreferences(int32_t& prefID, bool& bBackup,
                                                       int16_t& /*nVersion*/) {
    return handheld::GuardedText(*this, [&] {
        // The creator is taken from gstrCreator, not from an argument; nVersion is not used.
        const syncsuite::AppPreference preference =
            Check(syncsuite::ReadAppPreference(gstrCreator, prefID, bBackup));
        // Each byte is written as a decimal number, so the bytes 1, 0, 255 give "1", "0" and "255"
        // joined by the separator.
        return Joined(preference.data, Separator(),
                      [](uint8_t byte) { return std::to_string(byte); });
    });
}

com::Variant clsPalmRecordAdapter::PurgeDatabase() {
    return handheld::GuardedVariant(*this, [&] {
        // Works on the database the object already has open through the shared members, not on one
        // named here.
        syncsuite::RecordDatabase& database = Database();
        // RemoveSet is called with 0 and all categories only when the database holds at least one
        // record; an empty database is left untouched.
        if (Check(database.RecordCount()) > 0)
            Check(database.RemoveSet(0, syncsuite::kAllCategories));
        return com::Variant();
    });
}

}  // namespace horavel::brasmere
