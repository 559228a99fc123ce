/*
 * Runs the sync and opens its two windows. Each window and its rules are created together on first
 * use, then reused while the rules report the window hidden, and destroyed when they report it
 * unloaded. SyncLauncher carries out the sync and can open the configuration through a callback.
 * The seams come either from the caller or from OwnedSeams, which the short constructor creates.
 */
#include "sync/windows/sync_commands.h"

#include <QGuiApplication>

#include "sync/configure_rules.h"
#include "sync/qt_process_launcher.h"
#include "sync/qt_settings_store.h"
#include "sync/sync_options_rules.h"
#include "sync/windows/configure_window.h"
#include "sync/windows/folder_browser.h"
#include "sync/windows/sync_options_window.h"

namespace horavel::sync {

// Holds the real launcher, settings store and folder chooser when the caller supplies none.
struct SyncCommands::OwnedSeams {
    QtProcessLauncher launcher;
    QtSettingsStore settings;
    FolderBrowser chooser;
};

// Delegates to the owning constructor with the default entry keeper.
SyncCommands::SyncCommands(store::Databases& databases, SyncMessages& messages, bool& dialogOpen)
    : SyncCommands(databases, messages, dialogOpen, std::make_unique<OwnedSeams>(),
                   EntrySnapshotKeeper()) {}

SyncCommands::SyncCommands(store::Databases& databases, SyncMessages& messages, bool& dialogOpen,
                           std::unique_ptr<OwnedSeams> owned, EntryKeeper keepEntries)
    : databases_(databases),
      messages_(messages),
      owned_(std::move(owned)),
      launcher_(owned_->launcher),
      settings_(owned_->settings),
      chooser_(owned_->chooser),
      syncLauncher_(
          databases, messages, launcher_, flags_, dialogOpen, [this] { ShowConfiguration(); },
          std::move(keepEntries)) {}

// Here the caller owns the seams, and they must outlive this object.
SyncCommands::SyncCommands(store::Databases& databases, SyncMessages& messages, bool& dialogOpen,
                           ProcessLauncher& launcher, SettingsStore& settings,
                           FolderChooser& chooser, EntryKeeper keepEntries)
    : databases_(databases),
      messages_(messages),
      launcher_(launcher),
      settings_(settings),
      chooser_(chooser),
      syncLauncher_(
          databases, messages, launcher, flags_, dialogOpen, [this] { ShowConfiguration(); },
          std::move(keepEntries)) {}

SyncCommands::~SyncCommands() = default;

void SyncCommands::RunSync() {
    // No window of the program is up during the run; closing the configuration window, a
    // message box or the folder browser must not end the program.
    const bool quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
    // The previous setting is saved first and restored after the run.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    syncLauncher_.RunSync();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
}

void SyncCommands::ShowConfiguration() {
    // Rules that already exist mean the window was only hidden, so Load is skipped and the window
    // keeps its earlier state.
    if (!configureRules_) {
        configureWindow_ = std::make_unique<ConfigureWindow>();
        // help_ is copied when the window is created, so later changes to it do not reach an
        // existing window.
        configureWindow_->SetHelpHandler(help_);
        configureRules_ = std::make_unique<ConfigureRules>(
            *configureWindow_, messages_, settings_, chooser_, flags_,
            ConfigureContext{databases_.dataFolder(), databases_.employee().number,
                             databases_.currentCompany()});
        configureWindow_->Bind(configureRules_.get());
        configureRules_->Load();
    }
    configureWindow_->exec();
    // After an unload both objects are dropped, and the next call rebuilds them and loads again.
    if (configureRules_->unloaded()) {
        configureWindow_.reset();
        configureRules_.reset();
    }
}

void SyncCommands::ShowSyncOptions() {
    // A cached window whose rules are no longer current is dropped and built afresh.
    if (syncOptionsRules_ && !syncOptionsRules_->StillCurrent()) {
        syncOptionsWindow_.reset();
        syncOptionsRules_.reset();
    }
    if (!syncOptionsRules_) {
        syncOptionsWindow_ = std::make_unique<SyncOptionsWindow>();
        syncOptionsWindow_->SetHelpHandler(help_);
        syncOptionsRules_ =
            std::make_unique<SyncOptionsRules>(*syncOptionsWindow_, databases_, messages_);
        syncOptionsWindow_->Bind(syncOptionsRules_.get());
        syncOptionsRules_->Load();
    }
    syncOptionsWindow_->exec();
    if (syncOptionsRules_->unloaded()) {
        syncOptionsWindow_.reset();
        syncOptionsRules_.reset();
    }
}

}  // namespace horavel::sync
