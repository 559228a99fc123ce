#pragma once
// Everything the main window raises, in one place. The window forwards; the rules decide.

#include <string>
#include <string_view>

namespace horavel::app {

// An event of the edit area, for the entry rules.
struct EditEvent {
    enum class Kind {
        kChanged,    // text, date, check or list selection changed
        kClicked,    // mouse click into a box, check box or closing a drop-down list
        kGotFocus,   // keyboard focus arrived
        kLostFocus,  // focus left the control
        kEnter,      // Enter pressed in the control
        kLookup,     // F2 in a key box, or its lookup button
    };
    std::string control;  // the control's name: txtCustomer, cmdCustomer, chkOnHold, ...
    Kind kind;
    std::string text;  // the control's text after the event
    // The user made the change with the keys in this control (typing, arrow keys in a closed
    // list), as opposed to a mouse choice or a value set from code.
    bool fromKeyboard = false;
};

class MainWindowEvents {
  public:
    virtual ~MainWindowEvents() = default;

    virtual void RowChosen(int row) = 0;  // click on a data row; Up, Down or Enter in the grid
    virtual void HeaderClicked(int column) = 0;

    virtual void CompanyBoxPressed() = 0;  // mouse pressed on the box
    virtual void CompanyBoxTyped() = 0;    // a key other than Enter, Right or Down
    virtual void CompanyBoxChosen() = 0;   // an item chosen in the drop-down list
    virtual void CompanyBoxEnter() = 0;

    virtual void Edited(const EditEvent& event) = 0;
    // cmdOK, cmdUndo, cmdDel, cmdHrsSumm, cmdTransFilter, cmdSync.
    virtual void ButtonClicked(std::string_view button) = 0;
    // mnuConfigure, mnuSync, mnuDeleteDatabases, mnuRestoreEntries, mnuExportEntries.
    virtual void MenuChosen(std::string_view menu) = 0;

    virtual bool EscapePressed() = 0;   // true: close the window
    virtual bool CloseRequested() = 0;  // true: the window may close
    virtual void WindowEnded() = 0;     // the window has closed
};

}  // namespace horavel::app
