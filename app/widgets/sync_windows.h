#pragma once
// The main window's synchronisation commands, served by the sync windows: the Sync button's
// launch, the Configure menu and the Sync menu.

#include <memory>

#include "app/rules/message_service.h"
#include "app/rules/secondary_windows.h"
#include "store/databases.h"
#include "sync/seams.h"
#include "sync/windows/sync_commands.h"

namespace horavel::app {

class SyncWindows : public AbsentSecondaryWindows, public sync::SyncMessages {
  public:
    explicit SyncWindows(MessageService& messages) : messages_(messages) {}

    // The commands need the program's databases and flags, which exist only once the program
    // that holds this object does.
    void Attach(store::Databases& databases, bool& dialogOpen);

    void ShowConfiguration() override;
    void ShowSyncOptions() override;
    void RunSynchronisation(const std::string& dataFolder) override;

    void Tell(const std::string& text, sync::SyncMessages::Icon icon) override;

  private:
    MessageService& messages_;
    std::unique_ptr<sync::SyncCommands> commands_;
};

}  // namespace horavel::app
