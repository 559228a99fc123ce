#pragma once
// The rules of Utilities > "Restore Entries...": the current company's snapshots, newest
// first, each with its time and totals (read from its summary, never from its entries); for
// the chosen one, what the synchronisation it was taken before was about to do, and the
// entries a restore would add, each with a check; and the restore, which adds the checked
// ones.
//
// What a restore would add. The snapshot's entries that the entries database lacks: an entry
// counts as present when the database holds one with every field equal (the unique id is the
// store's, not the entry's), and equal entries are counted, so a snapshot holding two alike
// where the database holds one offers the second. Each offered entry is either missing or
// looks like an earlier version of one present: the database holds, unmatched by the
// snapshot, an entry of the same date and codes with other figures -- most likely the same
// work, edited since. Offered checked: missing entries of a snapshot whose synchronisation did
// not send its entries to the accounting system. Unchecked: earlier versions (restoring one
// would count its hours twice) and every entry of a snapshot taken before a synchronisation
// that sent them, or might have (an added entry is marked changed, so the next
// synchronisation would send it again and bill its hours twice).
//
// The restore adds only the checked entries that are still missing, so restoring the same
// choice twice adds nothing; it stores them in one durable step.

#include <optional>
#include <string>
#include <vector>

#include "app/rules/entry_rows.h"
#include "app/rules/message_service.h"
#include "store/entry_snapshots.h"

namespace horavel::app {

// What the synchronisation a snapshot was taken before was about to do with its entries.
enum class SnapshotSync {
    kSent,             // "0" Full Sync, "1" computer updates
    kErased,           // "2" the accounting system updates the computer
    kNotSynchronised,  // "3" No Sync
    kUnknown,          // not recorded (an older snapshot) or a code of no option
};
SnapshotSync SnapshotSyncOf(const std::optional<std::string>& syncOption);
// "taken before a sync that sent these entries to the accounting system", ...
std::string SnapshotSyncText(SnapshotSync sync);
// Whether the synchronisation may have sent the entries: they start unchecked.
bool MaySendEntries(SnapshotSync sync);

struct SnapshotChoice {
    store::EntrySnapshot snapshot;
    std::optional<store::SnapshotSummary> summary;  // nothing: damaged
};

// "12/13/2026 14:05:09  -  3 entries, 12.50 hours, amount 1562.50" in local time, or
// "12/13/2026 14:05:09  -  damaged".
std::string ChoiceText(const SnapshotChoice& choice);

enum class RestoreKind { kMissing, kEarlierVersion };

struct RestoreCandidate {
    store::EntryRecord entry;
    RestoreKind kind;
    bool checked;
};

// The snapshot's entries that `present` lacks, in the snapshot's order, checked as above.
std::vector<RestoreCandidate> RestoreCandidates(const std::vector<store::EntryRecord>& snapshot,
                                                const std::vector<store::EntryRecord>& present,
                                                SnapshotSync sync);

// Adds the entries of `chosen` that are among those of `snapshot` the open entries database
// lacks (counted as above, over the whole snapshot), all in one durable step: the adds are
// batched and the last is on stable storage, synced, before this returns. Returns how many
// were added. Throws StoreError when the store fails; the entries added before the failure
// stay, and a second restore adds only the rest.
int RestoreMissingEntries(store::Databases& databases,
                          const std::vector<store::EntryRecord>& snapshot,
                          const std::vector<store::EntryRecord>& chosen);

// The columns of the offered entries.
enum CandidateColumn : int {
    kCandidateDate = 0,
    kCandidateCustomer,
    kCandidateProject,
    kCandidateActivity,
    kCandidateHours,
    kCandidateAmount,
    kCandidateDescription,
    kCandidateState,
    kCandidateColumnCount,
};
using CandidateText = std::vector<std::string>;  // kCandidateColumnCount texts

inline constexpr const char* kMissingText = "Not in the Entries database";
inline constexpr const char* kEarlierVersionText = "Earlier version of an entry present";

class RestoreEntriesRules {
  public:
    RestoreEntriesRules(store::Databases& databases, MessageService& messages);

    const std::vector<SnapshotChoice>& choices() const { return choices_; }
    // The captions of the offered entries, in the company's words.
    CandidateText Captions() const;

    // Reads the chosen snapshot's entries (and no other snapshot's) and offers those the
    // entries database lacks; none for a damaged snapshot or when the store fails.
    void Choose(int choice);
    int chosen() const { return chosen_; }
    const std::vector<RestoreCandidate>& candidates() const { return candidates_; }
    const std::vector<CandidateText>& rows() const { return rows_; }
    void SetChecked(size_t row, bool checked);
    // "This snapshot was taken before a sync that ..." for the chosen snapshot; empty when
    // none is chosen.
    std::string SyncNote() const;
    // "2 of 3 entries checked, 12.50 hours"
    std::string CheckedText() const;

    // Adds the checked entries of the chosen snapshot and tells the user what was done, then
    // offers what is still missing. True when entries were added (the entry list must
    // reload).
    bool Restore();

  private:
    store::Databases& databases_;
    MessageService& messages_;
    std::vector<SnapshotChoice> choices_;
    int chosen_ = -1;
    std::vector<store::EntryRecord> snapshotEntries_;  // the chosen snapshot's
    std::vector<RestoreCandidate> candidates_;
    std::vector<CandidateText> rows_;
};

inline constexpr const char* kDamagedSnapshotMessage =
    "This snapshot is damaged and cannot be restored.";
inline constexpr const char* kNothingToRestoreMessage =
    "Every entry of this snapshot is in the Entries database: nothing was restored.";
inline constexpr const char* kNothingCheckedMessage = "No entry is checked: nothing was restored.";

}  // namespace horavel::app
