/*
 * Treats a HotSync as running only while the environment variable kDeviceVariable is set,
 * non-empty and names an existing folder. HotSyncSession captures the variable's text together
 * with a layout of the folder's absolute path. Check later confirms that the variable is unchanged
 * and that the folder still exists.
 */
#include "horavel/syncsuite/sync_state.h"

#include <sys/stat.h>

#include <cstdlib>

namespace horavel::syncsuite {
namespace {

const char* VariableText() {
    const char* text = std::getenv(kDeviceVariable);
    return text != nullptr && *text != '\0' ? text : nullptr;
}

bool IsFolder(const char* path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

Error NotInHotSync() {
    return SyncSuiteFailure(kErrorNotInHotSync, std::string("A HotSync is not running: ") +
                                                    kDeviceVariable +
                                                    " does not name a device folder");
}

}  // namespace

bool IsHotSyncRunning() {
    const char* text = VariableText();
    return text != nullptr && IsFolder(text);
}

Result<std::filesystem::path> DeviceFolder() {
    const char* text = VariableText();
    if (text == nullptr || !IsFolder(text)) return NotInHotSync();
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(text, error);
    if (error) return NotInHotSync();
    return folder;
}

Result<HotSyncSession> HotSyncSession::Current() {
    auto folder = DeviceFolder();
    if (!folder) return folder.error();
    return HotSyncSession(VariableText(), DeviceLayout(std::move(folder).value()));
}

Status HotSyncSession::Check() const {
    if (Status status = CheckVariable(); !status) return status;
    if (!IsFolder(layout_.device().c_str())) return NotInHotSync();
    return Status::Ok();
}

Status HotSyncSession::CheckVariable() const {
    const char* text = VariableText();
    // A variable that was changed, cleared or emptied since Current ends the session, even if its
    // new value names a folder.
    if (text == nullptr || variable_ != text) return NotInHotSync();
    return Status::Ok();
}

}  // namespace horavel::syncsuite
