#pragma once
// The program's windows on screen: creates the main window, removes it when it is unloaded,
// and ends the event loop when the program ends.

#include <QPointer>

#include "app/rules/program.h"
#include "app/widgets/entry_list_window.h"

namespace horavel::app {

class QtShell : public Shell {
  public:
    ~QtShell() override;
    MainWindow& CreateMainWindow() override;
    void DestroyMainWindow() override;
    void Quit() override;

    EntryListWindow* window() const { return window_; }

  private:
    QPointer<EntryListWindow> window_;
};

}  // namespace horavel::app
