#pragma once
// What the sync-option rules ask of their window: the option buttons optSyncOption0 to
// optSyncOption3, the description lblSyncOptionDesc and the status bar.

#include <string>

namespace horavel::sync {

class SyncOptionsView {
  public:
    virtual ~SyncOptionsView() = default;
    virtual void SetOptionCaption(int index, const std::string& caption) = 0;
    // Checks option `index` without raising its click.
    virtual void SetOptionChecked(int index) = 0;
    virtual void SetDescription(const std::string& text) = 0;
    virtual void SetStatusPanel(int panel, const std::string& text) = 0;
    // Escape: out of sight, still loaded.
    virtual void Hide() = 0;
    // Accept or Cancel: the window goes, and its next showing loads afresh.
    virtual void Unload() = 0;
};

}  // namespace horavel::sync
