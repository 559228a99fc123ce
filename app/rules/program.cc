/*
 * Runs the program's life around one main window. Startup takes the instance lock, opens the
 * databases, creates the window, binds it to a new EntryList and loads it; a failure on the way
 * undoes what was done and returns false. UnloadMainWindow and WindowEnded unbind the window, end
 * it and keep the list in retired_. DeleteDatabases and Synchronise unload the window, work with a
 * store flag raised, and start again through Restart, which quits the process if start-up fails.
 */
#include "app/rules/program.h"

#include "app/rules/error_report.h"

namespace horavel::app {

Program::Program(store::RecordStore& store, std::string dataFolder, Shell& shell,
                 MessageService& messages, const Clock& clock, SecondaryWindows& secondary,
                 EditorFactory makeEditor)
    : databases_(store, std::move(dataFolder)),
      shell_(shell),
      messages_(messages),
      clock_(clock),
      secondary_(secondary),
      makeEditor_(std::move(makeEditor)) {}

Program::~Program() {
    // Unbound so that the window raises no event into the list as this object goes away.
    if (window_ != nullptr) window_->Bind(nullptr);
}

bool Program::Startup() {
    std::string error;
    const int locked = lock_.Acquire(databases_.dataFolder(), error);
    // Acquire returns 0 on success, kPermissionDenied when the lock is already held, and otherwise
    // an error number with its text in error.
    if (locked == kPermissionDenied) {
        messages_.Tell("Error 70; Horavel Rezevi is already running.", Icon::kExclamation);
        return false;
    }
    if (locked != 0) {
        messages_.Tell("Error " + std::to_string(locked) + "; " + error, Icon::kCritical);
        return false;
    }
    try {
        flags_.NeedsSync = !databases_.StartupOpen();
        window_ = &shell_.CreateMainWindow();
        list_ = std::make_unique<EntryList>(*window_, databases_, messages_, clock_, secondary_,
                                            *this, makeEditor_);
        // Bound before Show and Load, so the events they raise reach the list.
        window_->Bind(list_.get());
        window_->Show();
        list_->Load();
        if (flags_.NeedsSync) {
            messages_.Tell("Please perform a synchronization first.", Icon::kExclamation);
        }
        window_->SetMenuEnabled("mnuSync", !flags_.NeedsSync);
        return true;
    } catch (const std::exception& e) {
        ReportError(messages_, e);
        // Only when the window was created: unloading also stores the last company and closes the
        // databases.
        if (window_ != nullptr) UnloadMainWindow();
        databases_.SyncInProgress = true;  // close the global databases too
        try {
            databases_.CloseAll();
        } catch (const std::exception&) {
            // Already reported: the program ends, and the journals keep every commit.
        }
        databases_.SyncInProgress = false;
        // The lock is given up so that a later Startup can take it again.
        lock_.Release();
        return false;
    }
}

void Program::Restart() {
    lock_.Release();
    databases_.setCurrentCompany({});
    if (!Startup()) shell_.Quit();
}

void Program::EndWindow() {
    // The last company is a convenience: failing to store it must not keep databases open.
    try {
        if (!flags_.NeedsSync) databases_.SaveLastCompany();
    } catch (const std::exception& e) {
        ReportError(messages_, e);
    }
    try {
        databases_.CloseAll();
    } catch (const std::exception& e) {
        ReportError(messages_, e);
    }
}

void Program::UnloadMainWindow() {
    if (window_ == nullptr) return;
    window_->Bind(nullptr);
    EndWindow();
    shell_.DestroyMainWindow();
    window_ = nullptr;
    retired_ = std::move(list_);
}

void Program::WindowEnded() {
    if (window_ == nullptr) return;
    window_->Bind(nullptr);
    EndWindow();
    window_ = nullptr;
    // Unlike UnloadMainWindow, this does not destroy the window, which has already closed; the
    // process then ends.
    retired_ = std::move(list_);
    shell_.Quit();
}

void Program::DeleteDatabases() {
    if (messages_.Ask(kDeleteWarning, Buttons::kYesNo, Icon::kExclamation, Answer::kNo) !=
        Answer::kYes) {
        return;
    }
    // The window goes first, so its databases are closed before they are deleted.
    UnloadMainWindow();
    databases_.DeletingDatabases = true;
    if (!store::DeleteAllDatabases(databases_)) {
        messages_.Tell("Failed to delete databases.", Icon::kExclamation);
    }
    databases_.DeletingDatabases = false;
    // Start-up runs again whether or not the delete succeeded.
    Restart();
}

void Program::Synchronise() {
    try {
        databases_.SaveLastCompany();
    } catch (const std::exception& e) {
        // A store that fails now would fail the synchronisation too: stop before anything
        // is closed.
        ReportError(messages_, e);
        return;
    }
    // Raised before the unload so that closing also closes the global databases, and kept up until
    // the restart has reopened them.
    databases_.SyncInProgress = true;
    UnloadMainWindow();
    secondary_.RunSynchronisation(databases_.dataFolder());
    Restart();
    databases_.SyncInProgress = false;
}

}  // namespace horavel::app
