#pragma once
// The rules of Utilities > "Restore Entries...": the current company's snapshots, newest
// first, each with its time, number of entries, hours and amount; the chosen snapshot's
// entries; and the restore, which adds back each entry of the snapshot that the entries
// database lacks.
//
// An entry counts as present when the entries database holds one with every field equal
// (the unique id is the store's, not the entry's). Equal entries are counted: a snapshot
// holding two alike where the database holds one gets the second back, so a restore never
// duplicates and a second restore adds nothing.

#include <optional>
#include <string>
#include <vector>

#include "app/rules/entry_rows.h"
#include "app/rules/message_service.h"
#include "store/entry_snapshots.h"

namespace horavel::app {

struct SnapshotChoice {
    store::EntrySnapshot snapshot;
    std::optional<std::vector<store::EntryRecord>> entries;  // nothing: damaged
    codec::Currency hours;
    codec::Currency amount;
};

// "12/13/2026 14:05:09  -  3 entries, 12.50 hours, amount 1562.50" in local time, or
// "12/13/2026 14:05:09  -  damaged".
std::string ChoiceText(const SnapshotChoice& choice);

// Adds the entries the open entries database lacks, each saved durably; returns how many.
// Throws StoreError when the store fails; the entries added before stay.
int RestoreMissingEntries(store::Databases& databases,
                          const std::vector<store::EntryRecord>& snapshot);

class RestoreEntriesRules {
  public:
    RestoreEntriesRules(store::Databases& databases, MessageService& messages);

    const std::vector<SnapshotChoice>& choices() const { return choices_; }
    // The grid's captions, in the company's words.
    EntryText Captions() const;
    // The chosen snapshot's entries as the grid shows them; none for a damaged one.
    std::vector<EntryText> Rows(int choice);

    // Restores the chosen snapshot and tells the user what was done. True when entries were
    // added (the entry list must reload).
    bool Restore(int choice);

  private:
    store::Databases& databases_;
    MessageService& messages_;
    std::vector<SnapshotChoice> choices_;
};

inline constexpr const char* kDamagedSnapshotMessage =
    "This snapshot is damaged and cannot be restored.";
inline constexpr const char* kNothingToRestoreMessage =
    "Every entry of this snapshot is in the Entries database: nothing was restored.";

}  // namespace horavel::app
