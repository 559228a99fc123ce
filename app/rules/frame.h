#pragma once
// What the main window's list asks of the program around it: the program-wide flags and the
// commands that tear the window down (deleting all databases, synchronising) or follow its end.

namespace horavel::app {

struct ProgramFlags {
    bool NeedsSync = false;   // start-up found no complete data: a synchronisation is needed
    bool DialogOpen = false;  // a window opened from the main window is up
};

class Frame {
  public:
    virtual ~Frame() = default;
    virtual ProgramFlags& flags() = 0;
    virtual void DeleteDatabases() = 0;
    // Runs the synchronisation; the caller has already dealt with unsaved changes.
    virtual void Synchronise() = 0;
    virtual void WindowEnded() = 0;
};

}  // namespace horavel::app
