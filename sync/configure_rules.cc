/*
 * Drives the configuration window through ConfigureView. Load fills the window from the settings
 * file, the option buttons switch between MAS 90 and MAS 200, and Browse and Accept check the
 * chosen folder for an installation; Accept then writes the settings file and, after that, the
 * host and port. The rules keep a path for each kind, plus the MAS 200 host and port, so switching
 * kind back and forth restores what was in the boxes. kind_ starts at -1, so the first SelectKind
 * always applies a look. Load and Browse set the path box only after SelectKind, whose swap would
 * otherwise replace it with the kept path.
 */
#include "sync/configure_rules.h"

#include "sync/active_server.h"
#include "sync/browse.h"
#include "sync/command_line.h"
#include "sync/mas_installation.h"
#include "sync/path_text.h"
#include "sync/settings_file.h"

namespace horavel::sync {
namespace {

constexpr std::string_view kPath = "txtMas90Path";
constexpr std::string_view kHost = "tbxHost";
constexpr std::string_view kPort = "tbxPort";
// Keys under kServerSection in the per-user store; in this file Load reads them and only Accept
// writes them.
constexpr const char* kHostKey = "Host";
constexpr const char* kPortKey = "Port";

}  // namespace

ConfigureRules::ConfigureRules(ConfigureView& view, SyncMessages& messages, SettingsStore& settings,
                               FolderChooser& chooser, const SyncFlags& flags,
                               ConfigureContext context)
    : view_(view),
      messages_(messages),
      settings_(settings),
      chooser_(chooser),
      flags_(flags),
      context_(std::move(context)) {}

void ConfigureRules::Load() {
    // Only the folder is needed here: the arguments line is rebuilt on Accept, so a file
    // that lost it still shows its installation.
    std::string mas;
    bool isMas200 = false;
    // A missing or unreadable settings file and a folder without an installation are treated
    // alike: the user is told, then sent to the browser.
    if (!ReadSyncFolder(SettingsFilePath(context_.dataFolder), mas).ok() ||
        !FindMasInstallation(StartupPath(mas), mas, isMas200)) {
        messages_.Tell(kLocateMessage, SyncMessages::Icon::kCritical);
        // Returning here leaves loadTimePath_ empty, so an Accept that later fails clears the path
        // box.
        Browse();
        return;
    }
    loadedPath_ = mas;
    if (isMas200) {
        // For MAS 200 the host and port come from the per-user store, not from the settings file.
        const std::string host = settings_.Get(kServerSection, kHostKey);
        const std::string port = settings_.Get(kServerSection, kPortKey);
        SelectKind(kMas200);
        view_.SetText(kHost, host);
        view_.SetText(kPort, port);
        view_.SetEnabled(kHost, true);
        view_.SetEnabled(kPort, true);
        // Kept as this kind's path, so switching to MAS 90 and back restores it.
        mas200Path_ = loadedPath_;
    } else {
        view_.SetText(kHost, "");
        view_.SetText(kPort, "");
        view_.SetEnabled(kHost, false);
        view_.SetEnabled(kPort, false);
        SelectKind(kMas90);
        mas90Path_ = loadedPath_;
    }
    view_.SetText(kPath, loadedPath_);
    view_.SetStatusPanel(2, context_.employee);
    view_.SetStatusPanel(3, context_.company);
    // Read back from the box, so it holds what the view shows; Accept puts it back when the path
    // in the box has no installation.
    loadTimePath_ = view_.Text(kPath);
}

void ConfigureRules::Activate() {
    // After a path error the focus goes to the path box; otherwise it goes to the Accept button.
    view_.SetFocus(flags_.ConfigureAfterPathError ? kPath : "cmdAccept");
}

void ConfigureRules::KindClicked(int index) {
    SelectKind(index);
}

void ConfigureRules::SelectKind(int index) {
    if (index != kMas90 && index != kMas200) return;
    view_.SetKindChecked(index);
    // The switch keeps each kind's path, and the host and port, for when the user comes back;
    // re-selecting the kind already shown must not overwrite the other kind's kept path.
    if (index == kind_) return;
    kind_ = index;
    if (index == kMas200) {
        ShowMas200Look();
    } else {
        ShowMas90Look();
    }
}

void ConfigureRules::ShowMas200Look() {
    view_.SetText("lblMas90Path", "MAS 200 Path");
    view_.SetEnabled("lblMAS200Host", true);
    view_.SetEnabled("lblMAS200Port", true);
    view_.SetText(kHost, mas200Host_);
    view_.SetText(kPort, mas200Port_);
    // Host and port become editable and take the window colour.
    for (std::string_view box : {kHost, kPort}) {
        view_.SetLook(box, Look::kWindow);
        view_.SetEnabled(box, true);
    }
    // Until now the path box held the MAS 90 path; it is kept, and the kept MAS 200 path takes its
    // place. ShowMas90Look does the reverse.
    mas90Path_ = view_.Text(kPath);
    view_.SetText(kPath, mas200Path_);
}

void ConfigureRules::ShowMas90Look() {
    view_.SetText("lblMas90Path", "MAS 90 Path");
    view_.SetEnabled("lblMAS200Host", false);
    view_.SetEnabled("lblMAS200Port", false);
    for (std::string_view box : {kHost, kPort}) {
        view_.SetEnabled(box, false);
        view_.SetLook(box, Look::kButtonFace);
    }
    // Host and port are kept before the boxes are cleared, so returning to MAS 200 restores them.
    mas200Host_ = view_.Text(kHost);
    mas200Port_ = view_.Text(kPort);
    view_.SetText(kHost, "");
    view_.SetText(kPort, "");
    mas200Path_ = view_.Text(kPath);
    view_.SetText(kPath, mas90Path_);
}

void ConfigureRules::PathLostFocus() {
    // Normalised when the user leaves the box, so later reads of the box, such as Browse's
    // starting folder, see the normalised text.
    view_.SetText(kPath, NormalisePath(view_.Text(kPath)));
}

void ConfigureRules::Browse() {
    // Cancelling the browser leaves the window as it was: the folder the user had is kept.
    const auto picked = ChooseMasParentFolder(chooser_, view_.Text(kPath));
    if (!picked) return;
    // The chooser gives the folder meant to hold the installation; CandidateMasFolder turns it
    // into the folder that is checked.
    const std::string mas = CandidateMasFolder(*picked);
    bool isMas200 = false;
    if (!FindMasInstallation(StartupPath(mas), mas, isMas200)) {
        messages_.Tell(kBrowsedNotFoundMessage, SyncMessages::Icon::kCritical);
        // A picked folder without an installation clears the path, unlike a cancelled browse,
        // which keeps it.
        view_.SetText(kPath, "");
        return;
    }
    if (isMas200) {
        std::string host, port;
        // Host and port are read from the picked folder by ReadActiveServer and replace whatever
        // the boxes held.
        ReadActiveServer(mas, host, port);
        SelectKind(kMas200);
        view_.SetText(kHost, host);
        view_.SetText(kPort, port);
    } else {
        view_.SetText(kHost, "");
        view_.SetText(kPort, "");
        SelectKind(kMas90);
    }
    view_.SetText(kPath, mas);
}

void ConfigureRules::Accept() {
    // Checked again here, because the user may have typed a path that was never browsed.
    const std::string mas = view_.Text(kPath);
    bool isMas200 = false;
    if (!FindMasInstallation(StartupPath(mas), mas, isMas200)) {
        messages_.Tell(kAcceptNotFoundMessage + std::string("\r\n") + mas,
                       SyncMessages::Icon::kCritical);
        // The box goes back to the path shown at load, and the window stays open.
        view_.SetText(kPath, loadTimePath_);
        return;
    }
    const std::string host = view_.Text(kHost);
    const std::string port = view_.Text(kPort);
    // The arguments line follows the kind found in the folder now, not the option button that is
    // shown.
    const SyncSettings file{mas, isMas200 ? Mas200Arguments(mas, host, port) : Mas90Arguments(mas)};
    if (RunError written = WriteSyncSettings(SettingsFilePath(context_.dataFolder), file);
        !written.ok()) {
        messages_.Tell(written.Message(), SyncMessages::Icon::kCritical);
        return;
    }
    // Kept only once the settings file holds them too: a failed write keeps nothing, so
    // Cancel still leaves the settings as they were.
    if (isMas200) {
        settings_.Set(kServerSection, kHostKey, host);
        settings_.Set(kServerSection, kPortKey, port);
    }
    // Tells the caller that the window was closed by Accept or Cancel, not hidden by Escape.
    unloaded_ = true;
    view_.Unload();
}

void ConfigureRules::Cancel() {
    unloaded_ = true;
    // Nothing is stored before Accept, so unloading is all Cancel needs to do.
    view_.Unload();
}

void ConfigureRules::Escape() {
    // Only hidden: the kept paths, host, port and unloaded_ stay as they are.
    view_.Hide();
}

}  // namespace horavel::sync
