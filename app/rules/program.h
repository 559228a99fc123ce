#pragma once
// The program's life: the start-up routine (instance lock, databases, main window, first-run
// message), the end of the main window, deleting all databases, synchronising, and the restart
// that runs start-up again in the same process.

#include <memory>
#include <string>

#include "app/rules/entry_list.h"
#include "app/rules/instance_lock.h"
#include "store/delete_all.h"

namespace horavel::app {

// The main window as the program creates and removes it.
class MainWindow : public EntryListView {
  public:
    virtual void Bind(MainWindowEvents* events) = 0;  // nullptr: raise nothing more
    virtual void Show() = 0;
};

// Creates the main window and lets the process end.
class Shell {
  public:
    virtual ~Shell() = default;
    virtual MainWindow& CreateMainWindow() = 0;
    // Removes the window without asking anything (unloading it).
    virtual void DestroyMainWindow() = 0;
    virtual void Quit() = 0;
};

inline constexpr const char* kDeleteWarning =
    "W A R N I N G\r\n\r\nAll application data will be lost.\r\n\r\nDo you wish to continue?";

class Program : public Frame {
  public:
    Program(store::RecordStore& store, std::string dataFolder, Shell& shell,
            MessageService& messages, const Clock& clock, SecondaryWindows& secondary,
            EditorFactory makeEditor);
    ~Program() override;

    // True when the main window is up; false when start-up ended the program.
    bool Startup();
    void Restart();

    ProgramFlags& flags() override { return flags_; }
    void DeleteDatabases() override;
    void Synchronise() override;
    void WindowEnded() override;

    store::Databases& databases() { return databases_; }
    EntryList* entryList() { return list_.get(); }
    bool windowUp() const { return list_ != nullptr; }

  private:
    // Ends the main window: stores the last company (unless a synchronisation is needed) and
    // closes every database.
    void EndWindow();
    void UnloadMainWindow();

    store::Databases databases_;
    Shell& shell_;
    MessageService& messages_;
    const Clock& clock_;
    SecondaryWindows& secondary_;
    EditorFactory makeEditor_;
    ProgramFlags flags_;
    InstanceLock lock_;
    MainWindow* window_ = nullptr;
    std::unique_ptr<EntryList> list_;
    // The list of an unloaded window, kept until the next unload: its own event handler may
    // still be running when the window is torn down.
    std::unique_ptr<EntryList> retired_;
};

}  // namespace horavel::app
