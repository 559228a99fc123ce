#pragma once
// What the synchronisation road asks of the world around it: message boxes, the process
// launcher, the per-user settings store and the folder chooser. The program hands in the real
// ones; tests hand in their own.

#include <optional>
#include <string>
#include <vector>

#include "sync/run_error.h"

namespace horavel::sync {

// Message boxes with an OK button, titled as the program's other boxes are.
class SyncMessages {
  public:
    enum class Icon { kExclamation, kCritical };
    virtual ~SyncMessages() = default;
    virtual void Tell(const std::string& text, Icon icon) = 0;
};

// Starts a program with an argument vector (never through a shell) from the current
// directory, and returns once it has ended. While it waits the user interface keeps
// processing its events. The error says why the program could not be started.
class ProcessLauncher {
  public:
    virtual ~ProcessLauncher() = default;
    virtual RunError RunAndWait(const std::string& program,
                                const std::vector<std::string>& arguments) = 0;
};

// A per-user key-value store: entries by section and key; a missing entry reads as "".
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::string Get(const std::string& section, const std::string& key) = 0;
    virtual void Set(const std::string& section, const std::string& key,
                     const std::string& value) = 0;
};

// Lets the user pick a folder, starting at `initialFolder`; nothing when cancelled.
class FolderChooser {
  public:
    virtual ~FolderChooser() = default;
    virtual std::optional<std::string> ChooseFolder(const std::string& initialFolder) = 0;
};

}  // namespace horavel::sync
