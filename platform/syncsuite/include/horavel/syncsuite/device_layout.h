#pragma once
// The device folder: everything the emulated handheld and its desktop side hold, as files.
//
//   <device>/
//     databases/<name>.pdb          a record database (the handheld database file format)
//     databases/<name>.prc          a resource database (same format, resource entries)
//     databases/.<name>.<ext>.tmp   a replacement being written; never read
//     locks/<name>.lock             held by every open adapter: shared, or exclusive for an
//                                   exclusive open; its first eight bytes count the changes
//                                   of the database's file (point 3)
//     device.lock                   held while a database is created, changed or deleted
//     hotsync-user                  decimal id of the user whose HotSync is running
//     users/<id>/name               a HotSync user's name (UTF-8, first line); the user list is
//                                   every users/<id> with a name, in ascending id order
//     users/<id>/install/<file>     the user's install queue, one file per queued database
//     conduits/<creator>.conduit    a registered conduit: "Key=Value" lines (conduits.h);
//                                   <creator> escaped as database names are
//
// Application preferences are resources of the handheld's resource databases "Saved
// Preferences" (kept by a backup) and "Unsaved Preferences", as preferences.h says, so the
// PDB tools read them as they read every other database.
//
// Reserved for desktop-side application preferences, so that nothing else may use the name:
//     preferences/
//
// What holds:
// 1. <name> is the database name escaped by EscapeDatabaseName: only letters, digits, "-",
//    "_" and space stay as they are; every other byte becomes "%" and two upper-case hex
//    digits. An escaped name never holds "/", never starts with "." and is never "." or "..",
//    so no database name reaches outside databases/, a temp file never takes a database's
//    name, and the escape is undone exactly by UnescapeDatabaseName.
// 2. A database name has one file: either .pdb or .prc, never both.
// 3. A database file changes only by a whole new file renamed over it after fsync, followed by
//    an fsync of databases/, under device.lock. A reader sees the old file or the new one,
//    never a mix, and a crash leaves at most a stray .tmp file beside the intact database.
//    An open adapter keeps a handle on the file it read and looks at the path again only once
//    that file has lost its last link (replaced or removed) or changed in place, so database
//    files are never hard-linked, nor renamed away, while a HotSync runs. Whoever replaces,
//    creates or deletes a database file moves its change count on, under device.lock, after
//    doing so; a scan looks at the file only when that count has moved since its last look.
// 4. The device folder holds no symbolic links below it. Files are opened without following
//    one, a temporary is made afresh (whatever was at its name removed first) and renamed into
//    place, and the folders are checked before their files are used: a link planted where a
//    file or folder belongs is reported as a damaged device, left as it is, and never read or
//    written through, so the device folder cannot lead a read or a write elsewhere on the
//    desktop.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace horavel::syncsuite {

namespace layout {
inline constexpr std::string_view kDatabasesFolder = "databases";
inline constexpr std::string_view kLocksFolder = "locks";
inline constexpr std::string_view kUsersFolder = "users";
inline constexpr std::string_view kInstallFolder = "install";
inline constexpr std::string_view kConduitsFolder = "conduits";
inline constexpr std::string_view kConduitExtension = ".conduit";
inline constexpr std::string_view kPreferencesFolder = "preferences";
inline constexpr std::string_view kDeviceLock = "device.lock";
inline constexpr std::string_view kHotSyncUserFile = "hotsync-user";
inline constexpr std::string_view kUserNameFile = "name";
inline constexpr std::string_view kRecordExtension = ".pdb";
inline constexpr std::string_view kResourceExtension = ".prc";
inline constexpr std::string_view kLockExtension = ".lock";
inline constexpr std::string_view kTempExtension = ".tmp";
}  // namespace layout

// A database name is at most 31 bytes in the handheld's code page (Windows-1252).
inline constexpr size_t kMaxDatabaseName = 31;

// `ansiName` is the name's Windows-1252 bytes; the result is a file name without extension.
std::string EscapeDatabaseName(std::string_view ansiName);
// The bytes back; nullopt for text EscapeDatabaseName never produces.
std::optional<std::string> UnescapeDatabaseName(std::string_view escaped);

enum class DatabaseKind { kRecords, kResources };

class DeviceLayout {
  public:
    explicit DeviceLayout(std::filesystem::path device) : device_(std::move(device)) {}

    const std::filesystem::path& device() const { return device_; }
    std::filesystem::path DatabasesFolder() const { return device_ / layout::kDatabasesFolder; }
    std::filesystem::path LocksFolder() const { return device_ / layout::kLocksFolder; }
    std::filesystem::path DeviceLock() const { return device_ / layout::kDeviceLock; }
    std::filesystem::path HotSyncUserFile() const { return device_ / layout::kHotSyncUserFile; }
    std::filesystem::path UsersFolder() const { return device_ / layout::kUsersFolder; }
    std::filesystem::path UserFolder(uint32_t userId) const {
        return UsersFolder() / std::to_string(userId);
    }
    std::filesystem::path InstallFolder(uint32_t userId) const {
        return UserFolder(userId) / layout::kInstallFolder;
    }
    std::filesystem::path ConduitsFolder() const { return device_ / layout::kConduitsFolder; }
    // `escapedCreator` is EscapeDatabaseName's result for the creator's bytes.
    std::filesystem::path ConduitFile(std::string_view escapedCreator) const {
        return ConduitsFolder() /
               (std::string(escapedCreator) + std::string(layout::kConduitExtension));
    }

    // `escaped` is EscapeDatabaseName's result.
    std::filesystem::path DatabaseFile(std::string_view escaped, DatabaseKind kind) const;
    std::filesystem::path TempFile(std::string_view escaped, DatabaseKind kind) const;
    std::filesystem::path LockFile(std::string_view escaped) const;

  private:
    std::filesystem::path device_;
};

}  // namespace horavel::syncsuite
