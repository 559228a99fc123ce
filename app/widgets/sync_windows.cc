/*
 * Forwards the main window's sync commands to a SyncCommands object that Attach creates; before
 * Attach each command does nothing. Critical sync messages stay critical, and every other icon
 * becomes an exclamation.
 */
#include "app/widgets/sync_windows.h"

#include <QApplication>

#include "app/widgets/help_window.h"

namespace horavel::app {

void SyncWindows::Attach(store::Databases& databases, bool& dialogOpen) {
    commands_ = std::make_unique<sync::SyncCommands>(databases, *this, dialogOpen);
    // Help for a sync window opens modally over whichever window is active.
    commands_->SetHelpHandler([](const std::string& window) {
        HelpWindow help(QString::fromStdString(window), QApplication::activeWindow());
        help.exec();
    });
}

void SyncWindows::ShowConfiguration() {
    if (commands_) commands_->ShowConfiguration();
}

void SyncWindows::ShowSyncOptions() {
    if (commands_) commands_->ShowSyncOptions();
}

void SyncWindows::RunSynchronisation(const std::string& /*dataFolder*/) {
    // The commands know the data folder from the databases they were given.
    if (commands_) commands_->RunSync();
}

void SyncWindows::Tell(const std::string& text, sync::SyncMessages::Icon icon) {
    messages_.Tell(text, icon == sync::SyncMessages::Icon::kCritical ? app::Icon::kCritical
                                                                     : app::Icon::kExclamation);
}

}  // namespace horavel::app
