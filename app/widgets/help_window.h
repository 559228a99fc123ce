#pragma once
// The program's own help, opened by F1 at the topic of the window that asked.

#include <QDialog>

namespace horavel::app {

class HelpWindow : public QDialog {
  public:
    // `topic` is the asking window's name (frmEntryList), an anchor in the help page.
    HelpWindow(const QString& topic, QWidget* parent);
};

}  // namespace horavel::app
