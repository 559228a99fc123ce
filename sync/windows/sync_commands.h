#pragma once
// The synchronisation road as the desktop program calls it: the Sync button's launch, the
// Configure menu's window and the Sync menu's window. One object per program, created with
// the program's databases, its message boxes and its `DialogOpen` flag.
//
// A window closed with Escape stays loaded and comes back as it was the next time; Accept and
// Cancel unload it, so the next showing loads afresh. The configuration window is the same
// one whether the menu or a failed launch opens it.

#include <functional>
#include <memory>
#include <string>

#include "store/databases.h"
#include "sync/seams.h"
#include "sync/sync_launcher.h"

namespace horavel::sync {

class ConfigureRules;
class ConfigureWindow;
class SyncOptionsRules;
class SyncOptionsWindow;

class SyncCommands {
  public:
    // The real launcher, settings store and folder browser.
    SyncCommands(store::Databases& databases, SyncMessages& messages, bool& dialogOpen);
    // Tests hand in their own.
    SyncCommands(store::Databases& databases, SyncMessages& messages, bool& dialogOpen,
                 ProcessLauncher& launcher, SettingsStore& settings, FolderChooser& chooser,
                 EntryKeeper keepEntries);
    ~SyncCommands();
    SyncCommands(const SyncCommands&) = delete;
    SyncCommands& operator=(const SyncCommands&) = delete;

    // The Sync button's launch and wait. Expects the main window gone and `SyncInProgress`
    // set; returns when the accounting system's sync program has ended or the launch failed
    // (told to the user here). The caller restarts the program afterwards in every case.
    void RunSync();
    // The Configure and Sync menu entries: show their windows modally. The caller sets and
    // clears `DialogOpen` around them.
    void ShowConfiguration();
    void ShowSyncOptions();

    // Called with the window's name ("frmConfigure", "frmSyncOptions") on F1 and Help.
    void SetHelpHandler(std::function<void(const std::string&)> help) { help_ = std::move(help); }

    const SyncFlags& flags() const { return flags_; }

  private:
    struct OwnedSeams;
    SyncCommands(store::Databases& databases, SyncMessages& messages, bool& dialogOpen,
                 std::unique_ptr<OwnedSeams> owned, EntryKeeper keepEntries);

    store::Databases& databases_;
    SyncMessages& messages_;
    std::unique_ptr<OwnedSeams> owned_;
    ProcessLauncher& launcher_;
    SettingsStore& settings_;
    FolderChooser& chooser_;
    SyncFlags flags_;
    SyncLauncher syncLauncher_;
    std::function<void(const std::string&)> help_;

    // Declared window after rules: the window goes first, it holds a pointer to its rules.
    std::unique_ptr<ConfigureRules> configureRules_;
    std::unique_ptr<ConfigureWindow> configureWindow_;
    std::unique_ptr<SyncOptionsRules> syncOptionsRules_;
    std::unique_ptr<SyncOptionsWindow> syncOptionsWindow_;
};

}  // namespace horavel::sync
