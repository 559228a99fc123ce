#pragma once
// The sync-option window's rules: the direction of the next synchronisation for the current
// company, kept as the fourteenth field of its Options record. The window works on a copy of
// the record (the working copy); Accept writes it to the company's Options database, which
// makes it the program's stored copy. Nothing starts when the code changes.

#include <array>
#include <string>

#include "store/databases.h"
#include "sync/seams.h"
#include "sync/sync_options_view.h"

namespace horavel::sync {

class SyncOptionsRules {
  public:
    SyncOptionsRules(SyncOptionsView& view, store::Databases& databases, SyncMessages& messages);

    void Load();
    void OptionClicked(int index);
    void Accept();
    void Cancel();
    void Escape();

    bool unloaded() const { return unloaded_; }
    const store::OptionSettings& working() const { return working_; }
    // False once the program's stored copy or company is no longer the one this window was
    // loaded from (a company change or a synchronisation came in between): a window kept
    // loaded must then be loaded afresh, or Accept would write one company's record, or
    // outdated settings, over the Options database.
    bool StillCurrent() const;

  private:
    SyncOptionsView& view_;
    store::Databases& databases_;
    SyncMessages& messages_;
    store::OptionSettings working_;
    std::array<std::string, 14> loadedFrom_;
    std::string company_;
    bool unloaded_ = false;
};

}  // namespace horavel::sync
