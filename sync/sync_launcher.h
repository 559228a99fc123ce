#pragma once
// The launch of a synchronisation: with every database closed, records whether entries exist,
// starts the MAS ProvideX client with the synchronisation program from the MAS folder's Home,
// and waits for it to end. Whatever goes wrong is told to the user here; the caller starts
// the program over afterwards in every case.

#include <functional>
#include <string>

#include "store/databases.h"
#include "store/entry_snapshots.h"
#include "sync/run_error.h"
#include "sync/seams.h"

namespace horavel::sync {

inline constexpr const char* kUnableToLaunchMessage = "Unable to launch MAS 90 or MAS 200.";
inline constexpr const char* kInvalidPathMessage = "Invalid MAS 90 or MAS 200 Path.";

// Told when the entries of a company cannot be kept before the synchronisation program runs.
std::string SnapshotFailedMessage(const codec::Error& error);

// Keeps what the synchronisation program could lose, with every database closed; an error
// stops the synchronisation before the program starts.
using EntryKeeper = std::function<codec::Status(store::Databases&)>;

// Snapshots of every company's entries, kept to the bound (store/entry_snapshots.h).
EntryKeeper EntrySnapshotKeeper(store::SnapshotClock clock = store::SystemSnapshotTime);

// State shared by the launcher and the configuration window.
struct SyncFlags {
    // The configuration window was opened because the MAS folder turned out to be invalid:
    // it then puts the focus on its path box.
    bool ConfigureAfterPathError = false;
};

class SyncLauncher {
  public:
    // `showConfiguration` shows the configuration window modally; `dialogOpen` is the main
    // window's flag that a window opened from it is showing.
    SyncLauncher(store::Databases& databases, SyncMessages& messages, ProcessLauncher& launcher,
                 SyncFlags& flags, bool& dialogOpen, std::function<void()> showConfiguration,
                 EntryKeeper keepEntries);

    // Expects `SyncInProgress` set, so that closing all closes the global databases too.
    // Just before the synchronisation program starts, with every database closed, a snapshot
    // of each company's entries is kept; when one cannot be, nothing is started.
    void RunSync();

  private:
    RunError Launch();

    store::Databases& databases_;
    SyncMessages& messages_;
    ProcessLauncher& launcher_;
    SyncFlags& flags_;
    bool& dialogOpen_;
    std::function<void()> showConfiguration_;
    EntryKeeper keepEntries_;
};

}  // namespace horavel::sync
