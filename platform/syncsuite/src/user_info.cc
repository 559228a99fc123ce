#include "horavel/syncsuite/user_info.h"

#include <charconv>
#include <string_view>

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
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return std::string(text);
}

std::filesystem::path TempBeside(const std::filesystem::path& file) {
    return file.parent_path() /
           ("." + file.filename().string() + std::string(layout::kTempExtension));
}

Status WriteTextFile(const std::filesystem::path& file, const std::string& line) {
    const std::string text = line + "\n";
    return detail::ReplaceFileDurably(
        file, TempBeside(file),
        codec::ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace

Result<HotSyncUser> CurrentHotSyncUser() {
    auto device = DeviceFolder();
    if (!device) return device.error();
    const DeviceLayout layout(std::move(device).value());

    auto idFile = ReadWholeFile(layout.HotSyncUserFile(), detail::kMaxUserFileSize);
    if (!idFile) {
        if (idFile.error().number == kErrorNotFound) return HotSyncUser{};
        return idFile.error();
    }
    const std::string idText = FirstLine(idFile.value().bytes);
    HotSyncUser user;
    const auto [end, error] =
        std::from_chars(idText.data(), idText.data() + idText.size(), user.id);
    if (idText.empty() || error != std::errc() || end != idText.data() + idText.size())
        return Damaged(layout.HotSyncUserFile(), "does not hold a user id");

    const std::filesystem::path nameFile = layout.UserFolder(user.id) / layout::kUserNameFile;
    auto name = ReadWholeFile(nameFile, detail::kMaxUserFileSize);
    if (!name) {
        if (name.error().number == kErrorNotFound)
            return Damaged(nameFile, "is missing for the user of the HotSync");
        return name.error();
    }
    user.name = FirstLine(name.value().bytes);
    return user;
}

Status WriteHotSyncUser(const std::filesystem::path& device, const HotSyncUser& user) {
    if (user.name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        return SyncSuiteFailure(kErrorInvalidArgument,
                                "a HotSync user name is one line without NUL characters");
    }
    const DeviceLayout layout(device);
    const std::filesystem::path userFolder = layout.UserFolder(user.id);
    for (const auto& folder : {device, userFolder.parent_path(), userFolder}) {
        if (Status status = detail::EnsureFolder(folder); !status) return status;
    }
    if (Status status = WriteTextFile(userFolder / layout::kUserNameFile, user.name); !status)
        return status;
    return WriteTextFile(layout.HotSyncUserFile(), std::to_string(user.id));
}

}  // namespace horavel::syncsuite
