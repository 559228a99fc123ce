#pragma once
// The entry rules as the entry list calls them: showing an entry or a blank new one in the
// edit area, the edit area's events, saving, undoing and deleting.

#include <cstdint>
#include <functional>
#include <memory>

#include "app/rules/clock.h"
#include "app/rules/entry_list_view.h"
#include "app/rules/frame.h"
#include "app/rules/lookup_service.h"
#include "app/rules/main_window_events.h"
#include "app/rules/message_service.h"
#include "store/databases.h"

namespace horavel::app {

// Window state shared by the list and the entry rules.
struct EditState {
    bool Changed = false;  // the edit area holds unsaved changes
    bool Loading = false;  // values are being written into the controls
    bool IsNew = true;     // new-entry mode
    bool Locked = false;   // the approved entry shown is locked against changes
    uint32_t shownId = 0;  // unique id of the stored entry shown, when not new
};

// What the entry rules ask of the list around them.
class EntryListHost {
  public:
    virtual ~EntryListHost() = default;
    // Rebuilds the list and the edit area. `deleting` while the list follows a deleted entry:
    // nothing chooses a row until the list is rebuilt.
    virtual void ReloadList(bool deleting = false) = 0;
    virtual bool Reloading() const = 0;
    // Status bar: "Record n of m" for the shown entry, the employee, company and list date.
    virtual void ShowRecordPosition() = 0;
    virtual codec::DateTime ListDate() const = 0;
};

struct EditorContext {
    EntryListView& view;
    store::Databases& databases;
    EditState& state;
    MessageService& messages;
    const Clock& clock;
    LookupService& lookups;
    ProgramFlags& flags;  // DialogOpen is set while a lookup window is up
    EntryListHost& list;
};

class EntryEditor {
  public:
    virtual ~EntryEditor() = default;
    // The company's databases are open: arrange the edit area for its options.
    virtual void SetUpForCompany() = 0;
    virtual void BlankNewEntry() = 0;
    // Shows the stored entry; false when the store has no entry with that id.
    virtual bool ShowEntry(uint32_t uniqueId) = 0;
    // True when nothing is left unsaved afterwards.
    virtual bool SaveEntry() = 0;
    virtual void UndoEntry() = 0;
    virtual void DeleteEntry() = 0;
    virtual void Edited(const EditEvent& event) = 0;
    // The shown entry becomes a new, unsaved entry on the list's date (Edit > Duplicate Entry).
    virtual void DuplicateEntry() {}
};

using EditorFactory = std::function<std::unique_ptr<EntryEditor>(EditorContext)>;

}  // namespace horavel::app
