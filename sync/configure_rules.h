#pragma once
// The configuration window's rules: which MAS 90 installation or MAS 200 client to synchronise
// with. The kind is found from the marker files of the chosen folder; Accept writes mas90.ini
// and, for a MAS 200 client, the host and port into the per-user settings store. Nothing is
// stored before Accept.

#include <string>

#include "sync/configure_view.h"
#include "sync/seams.h"
#include "sync/sync_launcher.h"

namespace horavel::sync {

inline constexpr const char* kLocateMessage =
    "Please locate the MAS 90 or MAS 200 installation you plan to use.";
inline constexpr const char* kBrowsedNotFoundMessage =
    "A Mas 90 or MAS 200 was not found in the selected path.";
inline constexpr const char* kAcceptNotFoundMessage =
    "MAS 90 or MAS 200 client not found in path: ";
inline constexpr const char* kServerSection = "MAS200";

inline constexpr int kMas90 = 0;
inline constexpr int kMas200 = 1;

// What the window shows of the program: its data folder and, in the status bar, the current
// employee number and company code.
struct ConfigureContext {
    std::string dataFolder;
    std::string employee;
    std::string company;
};

class ConfigureRules {
  public:
    ConfigureRules(ConfigureView& view, SyncMessages& messages, SettingsStore& settings,
                   FolderChooser& chooser, const SyncFlags& flags, ConfigureContext context);

    // When the window is loaded: the settings file's folder and kind, or the folder browser
    // when there is none.
    void Load();
    // Each time the window is shown.
    void Activate();
    // The user clicked optMas90 `index`. Clicking the option already selected changes nothing.
    void KindClicked(int index);
    void PathLostFocus();
    void Browse();
    void Accept();
    void Cancel();
    void Escape();

    bool unloaded() const { return unloaded_; }

  private:
    void SelectKind(int index);
    void ShowMas200Look();
    void ShowMas90Look();

    ConfigureView& view_;
    SyncMessages& messages_;
    SettingsStore& settings_;
    FolderChooser& chooser_;
    const SyncFlags& flags_;
    ConfigureContext context_;

    int kind_ = -1;  // no option selected yet
    std::string loadedPath_;
    std::string loadTimePath_;
    std::string mas90Path_;
    std::string mas200Path_;
    std::string mas200Host_;
    std::string mas200Port_;
    bool unloaded_ = false;
};

}  // namespace horavel::sync
