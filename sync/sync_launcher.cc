/*
 * RunSync closes every database and records whether entries exist. Launch then reads mas90.ini,
 * checks the MAS installation, keeps a snapshot of the entries and runs the client from the MAS
 * Home folder. Failures come back as RunError, or as a StoreError caught in RunSync, and are told
 * to the user there; a path-not-found error opens the configuration window instead.
 */
#include "sync/sync_launcher.h"

#include "sync/command_line.h"
#include "sync/current_directory.h"
#include "sync/entries_exist.h"
#include "sync/mas_installation.h"
#include "sync/settings_file.h"

namespace horavel::sync {

SyncLauncher::SyncLauncher(store::Databases& databases, SyncMessages& messages,
                           ProcessLauncher& launcher, SyncFlags& flags, bool& dialogOpen,
                           std::function<void()> showConfiguration, EntryKeeper keepEntries)
    : databases_(databases),
      messages_(messages),
      launcher_(launcher),
      flags_(flags),
      dialogOpen_(dialogOpen),
      showConfiguration_(std::move(showConfiguration)),
      keepEntries_(std::move(keepEntries)) {}

std::string SnapshotFailedMessage(const codec::Error& error) {
    // With source "ABC" this reads "Unable to keep a snapshot of the entries of company ABC (…)";
    // an empty source drops the company part.
    const std::string company = error.source.empty() ? "" : " of company " + error.source;
    return "Unable to keep a snapshot of the entries" + company + " (" + error.description +
           "). Sync unsuccessful.";
}

EntryKeeper EntrySnapshotKeeper(store::SnapshotClock clock) {
    return [clock = std::move(clock)](store::Databases& databases) {
        return store::SnapshotKeeper(databases, clock).TakeAll();
    };
}

void SyncLauncher::RunSync() {
    // Cleared first so that a flag left over from an earlier path error does not reach the
    // configuration window.
    flags_.ConfigureAfterPathError = false;
    RunError outcome = RunError::Ok();
    try {
        databases_.CloseAll();
        // A false return has already been told to the user, so nothing more is shown.
        if (!RecordEntriesExist(databases_, messages_)) return;
        outcome = Launch();
    } catch (const store::StoreError& e) {
        outcome = RunError::Other(e.number(), e.what());
    }
    if (outcome.IsPathNotFound()) {
        messages_.Tell(kInvalidPathMessage, SyncMessages::Icon::kExclamation);
        flags_.ConfigureAfterPathError = true;
        // Cleared again when the window closes: the restarted main window must not go on
        // believing a window of its own is up.
        dialogOpen_ = true;
        showConfiguration_();
        dialogOpen_ = false;
    } else if (!outcome.ok()) {
        messages_.Tell(outcome.Message(), SyncMessages::Icon::kExclamation);
    }
}

RunError SyncLauncher::Launch() {
    const std::string& dataFolder = databases_.dataFolder();
    SyncSettings settings;
    if (RunError read = ReadSyncSettings(SettingsFilePath(dataFolder), settings); !read.ok()) {
        return read;
    }
    const std::string& mas = settings.masFolder;
    const ClientLaunch launch = BuildClientLaunch(mas, settings.arguments, dataFolder);
    bool isMas200 = false;
    if (!FindMasInstallation(StartupPath(mas), mas, isMas200)) {
        messages_.Tell(kUnableToLaunchMessage, SyncMessages::Icon::kExclamation);
        // Ok because the message has already been shown; returning an error would show a second
        // box.
        return RunError::Ok();
    }
    // Nothing is handed to the synchronisation program unprotected. Taken here, with the
    // data folder still read from the directory the program was started in.
    if (codec::Status kept = keepEntries_(databases_); !kept.ok()) {
        messages_.Tell(SnapshotFailedMessage(kept.error()), SyncMessages::Icon::kExclamation);
        return RunError::Ok();
    }
    ScopedCurrentDirectory current;
    // The client is started from Home because the launcher starts programs from the current
    // directory; a failed change hands its error back to RunSync, where error 76 opens the
    // configuration window.
    if (RunError entered = current.ChangeTo(HomeFolder(mas)); !entered.ok()) return entered;
    return launcher_.RunAndWait(launch.program, launch.arguments);
}

}  // namespace horavel::sync
