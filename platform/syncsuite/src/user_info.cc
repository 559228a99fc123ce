/*
 * Reads and writes HotSync users in a device folder laid out by DeviceLayout. The hotsync-user
 * file holds the running user's id on its first line, and each user has a folder under the users
 * folder, named by the id in decimal, whose name file holds the user name on its first line. Every
 * read goes through ReadWholeFile, capped at detail::kMaxUserFileSize. The query functions find
 * the device through DeviceFolder and so fail without a running HotSync, while the two writers
 * take the device path; WriteHotSyncUser adds the user before pointing hotsync-user at it.
 */
#include "horavel/syncsuite/user_info.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "device_io.h"
#include "horavel/syncsuite/device_layout.h"
#include "horavel/syncsuite/sync_state.h"

namespace horavel::syncsuite {
namespace {

using detail::ReadWholeFile;

Error Damaged(const std::filesystem::path& file, const std::string& what) {
    return SyncSuiteFailure(kErrorDamaged, "the user file " + file.string() + " " + what);
}

// The first line of a small text file, without its line end.
std::string FirstLine(const codec::Bytes& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // With no '\n', find gives npos and substr keeps the whole text; an empty file gives an empty
    // line.
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return std::string(text);
}

Status WriteTextFile(const std::filesystem::path& file, const std::string& line) {
    return detail::WriteTextFileDurably(file, line + "\n");
}

// The id a users/ entry names: canonical decimal only, so "007" and "7" are not two users.
std::optional<uint32_t> UserIdOf(const std::string& entry) {
    uint32_t id = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), id);
    // from_chars accepts leading zeros and stops at the first non-digit. The end check rejects
    // trailing text, the round trip through to_string rejects "007", and ids too large for
    // uint32_t fail with an error.
    if (entry.empty() || error != std::errc() || end != entry.data() + entry.size() ||
        std::to_string(id) != entry) {
        return std::nullopt;
    }
    return id;
}

Result<std::string> ReadUserName(const DeviceLayout& layout, uint32_t id, const char* missing) {
    // Both the users folder and the user's own folder must pass CheckFolder before the name file
    // is read.
    for (const auto& folder : {layout.UsersFolder(), layout.UserFolder(id)}) {
        if (Status status = detail::CheckFolder(folder); !status) return status.error();
    }
    const std::filesystem::path nameFile = layout.UserFolder(id) / layout::kUserNameFile;
    auto name = ReadWholeFile(nameFile, detail::kMaxUserFileSize);
    if (!name) {
        // A missing name file means the user folder is incomplete, so it becomes kErrorDamaged
        // with the caller's phrase; other read errors pass through unchanged.
        if (name.error().number == kErrorNotFound) return Damaged(nameFile, missing);
        return name.error();
    }
    return FirstLine(name.value().bytes);
}

// The user whose HotSync is running; nullopt while hotsync-user names none.
Result<std::optional<HotSyncUser>> RunningUser(const DeviceLayout& layout) {
    auto idFile = ReadWholeFile(layout.HotSyncUserFile(), detail::kMaxUserFileSize);
    if (!idFile) {
        // A missing hotsync-user file is not an error: it means no user is set.
        if (idFile.error().number == kErrorNotFound) return std::optional<HotSyncUser>();
        return idFile.error();
    }
    const std::string idText = FirstLine(idFile.value().bytes);
    HotSyncUser user;
    const auto [end, error] =
        std::from_chars(idText.data(), idText.data() + idText.size(), user.id);
    // Unlike UserIdOf, this parse has no round-trip check, so "007" here reads as user 7; empty
    // text or anything after the digits counts as damage.
    if (idText.empty() || error != std::errc() || end != idText.data() + idText.size())
        return Damaged(layout.HotSyncUserFile(), "does not hold a user id");

    auto name = ReadUserName(layout, user.id, "is missing for the user of the HotSync");
    if (!name) return name.error();
    user.name = std::move(name).value();
    return std::optional<HotSyncUser>(std::move(user));
}

}  // namespace

Result<HotSyncUser> CurrentHotSyncUser() {
    auto device = DeviceFolder();
    if (!device) return device.error();
    auto user = RunningUser(DeviceLayout(std::move(device).value()));
    if (!user) return user.error();
    // With no user set, the result is a default-constructed HotSyncUser rather than an error.
    return user.value().value_or(HotSyncUser{});
}

Result<std::filesystem::path> CurrentUserFolder() {
    auto device = DeviceFolder();
    if (!device) return device.error();
    const DeviceLayout layout(std::move(device).value());
    auto user = RunningUser(layout);
    if (!user) return user.error();
    // A device without a user has no user folder: users/0 would name one that is not there.
    if (!user.value())
        return SyncSuiteFailure(kErrorNotFound, "no HotSync user is set for this HotSync");
    return layout.UserFolder(user.value()->id);
}

Result<std::vector<HotSyncUser>> HotSyncUsers() {
    auto device = DeviceFolder();
    if (!device) return device.error();
    const DeviceLayout layout(std::move(device).value());

    std::vector<uint32_t> ids;
    std::error_code error;
    std::filesystem::directory_iterator entries(layout.UsersFolder(), error);
    // A device with no users folder has no users. Any other error opening the folder skips the
    // loop and is reported below.
    if (error == std::errc::no_such_file_or_directory) return std::vector<HotSyncUser>{};
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code kindError;
        // kindError is not checked, so an entry whose kind cannot be read is skipped like a file.
        if (!entries->is_directory(kindError)) continue;
        if (auto id = UserIdOf(entries->path().filename().string())) ids.push_back(*id);
    }
    if (error) return detail::FileSystemFailure("list", layout.UsersFolder(), error.value());
    // The ids are sorted numerically, so both this list and FindHotSyncUser's choice among equal
    // names follow ascending id.
    std::sort(ids.begin(), ids.end());

    std::vector<HotSyncUser> users;
    for (const uint32_t id : ids) {
        auto name = ReadUserName(layout, id, "is missing for a user of the user list");
        // One user without a name file fails the whole list.
        if (!name) return name.error();
        users.push_back({id, std::move(name).value()});
    }
    return users;
}

Result<HotSyncUser> FindHotSyncUser(std::string_view name) {
    auto users = HotSyncUsers();
    if (!users) return users.error();
    for (HotSyncUser& user : users.value()) {
        if (user.name == name) return std::move(user);
    }
    return SyncSuiteFailure(kErrorNotFound,
                            "no HotSync user is named \"" + std::string(name) + "\"");
}

Status WriteHotSyncUser(const std::filesystem::path& device, const HotSyncUser& user) {
    if (Status status = AddHotSyncUser(device, user); !status) return status;
    return WriteTextFile(DeviceLayout(device).HotSyncUserFile(), std::to_string(user.id));
}

Status AddHotSyncUser(const std::filesystem::path& device, const HotSyncUser& user) {
    // The view has an explicit length of 3 so that the NUL is part of the set; a plain literal
    // would end at it.
    if (user.name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        return SyncSuiteFailure(kErrorInvalidArgument,
                                "a HotSync user name is one line without NUL characters");
    }
    const DeviceLayout layout(device);
    const std::filesystem::path userFolder = layout.UserFolder(user.id);
    // The folders are created in order from the device down, so each parent exists before its
    // child.
    for (const auto& folder : {device, userFolder.parent_path(), userFolder}) {
        if (Status status = detail::EnsureFolder(folder); !status) return status;
    }
    return WriteTextFile(userFolder / layout::kUserNameFile, user.name);
}

}  // namespace horavel::syncsuite
