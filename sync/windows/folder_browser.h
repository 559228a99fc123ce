#pragma once
// The MAS folder browser: a directory chooser with the prompt, the caption and the starting
// folder the configuration asks for, and the chosen folder's path shown as the status text.

#include <QPointer>
#include <QWidget>

#include "sync/seams.h"

namespace horavel::sync {

class FolderBrowser : public FolderChooser {
  public:
    // Owned by `owner` when it is showing, else by the active window.
    explicit FolderBrowser(QWidget* owner = nullptr) : owner_(owner) {}
    std::optional<std::string> ChooseFolder(const std::string& initialFolder) override;

  private:
    QPointer<QWidget> owner_;
};

}  // namespace horavel::sync
