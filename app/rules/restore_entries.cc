/*
 * Decides which entries of a company snapshot a restore would offer, and adds the checked ones
 * back. Entries are compared by a fingerprint of every field. Unmatched pairs snapshot entries
 * with present ones one for one, and RestoreCandidates labels what is left as missing or as an
 * earlier version. RestoreEntriesRules lists the snapshots when it is built and reads one on
 * Choose into snapshotEntries_, candidates_ and rows_, which are kept index for index. Restore
 * compares against the database again before adding, then calls Choose to refresh. Store failures
 * go to the message service and leave the offer empty.
 */
#include "app/rules/restore_entries.h"

#include <chrono>
#include <ctime>
#include <set>
#include <tuple>
#include <unordered_map>

#include "app/rules/error_report.h"
#include "app/rules/formats.h"

namespace horavel::app {
namespace {

// Every field of the entry, in one text that two entries share exactly when they are equal.
std::string Fingerprint(const store::EntryRecord& entry) {
    // Each text is prefixed with its length, so the fields "ab","c" and "a","bc" give different
    // keys: "2:ab;1:c;" against "1:a;2:bc;". A currency adds its ticks after 'c' and a date adds
    // its seconds after 'd'. A field of any other kind adds only the separator.
    std::string key;
    for (const codec::FieldValue& field : entry.ToStruct()) {
        if (const auto* text = std::get_if<std::string>(&field)) {
            key += std::to_string(text->size()) + ':' + *text;
        } else if (const auto* money = std::get_if<codec::Currency>(&field)) {
            key += 'c' + std::to_string(money->ticks);
        } else if (const auto* date = std::get_if<codec::DateTime>(&field)) {
            key += 'd' + std::to_string(date->seconds);
        }
        key += ';';
    }
    return key;
}

// What an entry is about: its date and codes. An edit of its figures or description keeps it.
using Work = std::tuple<int64_t, std::string, std::string, std::string>;
// Two entries with equal Work but different fingerprints are taken as one entry that was edited
// after the snapshot.
Work WorkOf(const store::EntryRecord& e) {
    return {e.Date.seconds, e.Customer_Number, e.Project_Number, e.Activity_Number};
}

std::string LocalTime(store::SnapshotTime taken) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(taken);
    std::tm civil{};
    // The time is converted to civil time in the computer's local time zone before formatting.
    localtime_r(&seconds, &civil);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &civil);
    return text;
}

std::string Counted(size_t count, const char* one, const char* many) {
    // For example, 1 gives "1 entry", while 0 and 3 give "0 entries" and "3 entries".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The entries of `entries` that `present` lacks, each equal one present taking one alike.
// `leftOver` receives the present entries no entry of `entries` matched.
std::vector<const store::EntryRecord*> Unmatched(
    const std::vector<store::EntryRecord>& entries, const std::vector<store::EntryRecord>& present,
    std::vector<const store::EntryRecord*>* leftOver = nullptr) {
    // Present entries are grouped by fingerprint. Each snapshot entry that finds a non-empty group
    // pops one pointer, so duplicates are matched one for one. For example, if the snapshot holds
    // A twice and the database holds A once, the first A pops it and the second finds the group
    // empty and is unmatched.
    std::unordered_map<std::string, std::vector<const store::EntryRecord*>> alike;
    for (const store::EntryRecord& entry : present) alike[Fingerprint(entry)].push_back(&entry);
    std::vector<const store::EntryRecord*> unmatched;
    for (const store::EntryRecord& entry : entries) {
        // operator[] creates an empty group for an unknown fingerprint, so the entry counts as
        // unmatched; such a group adds nothing to leftOver.
        auto& same = alike[Fingerprint(entry)];
        if (same.empty()) {
            unmatched.push_back(&entry);
        } else {
            same.pop_back();
        }
    }
    if (leftOver) {
        // Whatever stays in a group is a present entry that no snapshot entry paired with. Their
        // order follows the hash map, not the database.
        for (const auto& [fingerprint, same] : alike) {
            leftOver->insert(leftOver->end(), same.begin(), same.end());
        }
    }
    return unmatched;
}

// Adds the entries with the handle's commits batched, then sets it back to synced, which puts
// every add on stable storage in one sync; it is set back however the adds end.
void AddAllBatched(store::Databases& databases,
                   const std::vector<const store::EntryRecord*>& entries) {
    store::RecordStore& s = databases.store();
    const store::Handle h = databases.handle(store::Db::kEntries);
    // Batched durability is set before the first add, so all the adds share one sync instead of
    // one sync each.
    s.SetDurability(h, store::Durability::kBatched);
    try {
        for (const store::EntryRecord* entry : entries) {
            if (!databases.AddEntry(*entry)) {
                throw store::StoreError(3027, "An entry of the snapshot cannot be stored");
            }
        }
    } catch (...) {
        // Synced is restored on the way out even when an add fails, so the entries handle is not
        // left batched. A failure of that restore is swallowed, so the rethrow carries the add's
        // error.
        try {
            s.SetDurability(h, store::Durability::kSynced);
        } catch (const store::StoreError&) {
            // The first failure is the one to tell.
        }
        throw;
    }
    // The one sync that puts every add on stable storage.
    s.SetDurability(h, store::Durability::kSynced);
}

}  // namespace

SnapshotSync SnapshotSyncOf(const std::optional<std::string>& syncOption) {
    // For example, "1" gives kSent, "3" gives kNotSynchronised, and a missing option or any other
    // text gives kUnknown.
    if (!syncOption) return SnapshotSync::kUnknown;
    if (*syncOption == "0" || *syncOption == "1") return SnapshotSync::kSent;
    if (*syncOption == "2") return SnapshotSync::kErased;
    if (*syncOption == "3") return SnapshotSync::kNotSynchronised;
    return SnapshotSync::kUnknown;
}

std::string SnapshotSyncText(SnapshotSync sync) {
    switch (sync) {
        case SnapshotSync::kSent:
            return "taken before a sync that sent these entries to the accounting system";
        case SnapshotSync::kErased:
            return "taken before a sync that erased these entries from this computer";
        case SnapshotSync::kNotSynchronised:
            return "taken before a sync that did not synchronize these entries";
        case SnapshotSync::kUnknown:
            break;
    }
    return "taken before a sync whose option was not recorded: it may have sent these entries "
           "to the accounting system";
}

bool MaySendEntries(SnapshotSync sync) {
    // kUnknown counts as possibly sent, so an unrecorded option leaves the entries unchecked.
    return sync == SnapshotSync::kSent || sync == SnapshotSync::kUnknown;
}

std::string ChoiceText(const SnapshotChoice& choice) {
    const std::string when = LocalTime(choice.snapshot.taken) + "  -  ";
    // A choice without a summary shows only its time, because its totals could not be read.
    if (!choice.summary) return when + "damaged";
    const store::SnapshotSummary& s = *choice.summary;
    return when + Counted(static_cast<size_t>(s.entries), "entry", "entries") + ", " +
           FormatFixed(s.hours, 2) + " hours, amount " + FormatFixed(s.amount, 2);
}

std::vector<RestoreCandidate> RestoreCandidates(const std::vector<store::EntryRecord>& snapshot,
                                                const std::vector<store::EntryRecord>& present,
                                                SnapshotSync sync) {
    std::vector<const store::EntryRecord*> leftOver;
    // leftOver collects the present entries the snapshot left unpaired, and their Work keys mark
    // which missing snapshot entries are earlier versions. For example, the snapshot holds 2.00
    // hours on some date and codes where the database now holds 2.50 hours. Neither fingerprint
    // pairs, both share Work, and the snapshot's entry becomes kEarlierVersion.
    const auto missing = Unmatched(snapshot, present, &leftOver);
    std::set<Work> edited;
    for (const store::EntryRecord* entry : leftOver) edited.insert(WorkOf(*entry));
    std::vector<RestoreCandidate> candidates;
    candidates.reserve(missing.size());
    for (const store::EntryRecord* entry : missing) {
        const RestoreKind kind =
            edited.contains(WorkOf(*entry)) ? RestoreKind::kEarlierVersion : RestoreKind::kMissing;
        candidates.push_back(
            {*entry, kind, kind == RestoreKind::kMissing && !MaySendEntries(sync)});
    }
    return candidates;
}

int RestoreMissingEntries(store::Databases& databases,
                          const std::vector<store::EntryRecord>& snapshot,
                          const std::vector<store::EntryRecord>& chosen) {
    // Chosen entries are counted by fingerprint, so checking one of two alike entries adds only
    // one of them.
    std::unordered_map<std::string, int> wanted;
    for (const store::EntryRecord& entry : chosen) ++wanted[Fingerprint(entry)];
    std::vector<const store::EntryRecord*> adds;
    // The database is read again here instead of trusting the earlier candidates, so entries added
    // by a previous restore are already matched. For example, the snapshot holds A three times,
    // the database holds it twice, and A is chosen twice: one A is unmatched, so one is added.
    for (const store::EntryRecord* entry : Unmatched(snapshot, AllEntries(databases))) {
        if (int& count = wanted[Fingerprint(*entry)]; count > 0) {
            --count;
            adds.push_back(entry);
        }
    }
    // An empty add list leaves the durability setting untouched.
    if (!adds.empty()) AddAllBatched(databases, adds);
    return static_cast<int>(adds.size());
}

RestoreEntriesRules::RestoreEntriesRules(store::Databases& databases, MessageService& messages)
    : databases_(databases), messages_(messages) {
    // With the company databases closed, choices_ stays empty.
    if (!databases.companyDatabasesOpen()) return;
    for (store::EntrySnapshot& snapshot :
         store::ListSnapshots(databases.dataFolder(), databases.currentCompany())) {
        auto summary = store::SummarizeSnapshot(databases.store(), snapshot);
        SnapshotChoice choice{std::move(snapshot), std::nullopt};
        // A snapshot whose summary cannot be read is kept with no summary, which ChoiceText,
        // SyncNote and Restore treat as damaged.
        if (summary.ok()) choice.summary = std::move(summary).value();
        choices_.push_back(std::move(choice));
    }
}

CandidateText RestoreEntriesRules::Captions() const {
    const EntryText words = EntryCaptions(databases_.options());
    return {words[kEntryDate],        words[kEntryCustomer],
            words[kEntryProject],     words[kEntryActivity],
            words[kEntryHours],       words[kEntryAmount],
            words[kEntryDescription], "Compared with the Entries database"};
}

void RestoreEntriesRules::Choose(int choice) {
    // Any index outside choices_ selects nothing. The previous snapshot's entries, candidates and
    // rows are cleared in every case before reading.
    chosen_ = choice >= 0 && choice < static_cast<int>(choices_.size()) ? choice : -1;
    snapshotEntries_.clear();
    candidates_.clear();
    rows_.clear();
    if (chosen_ < 0 || !choices_[chosen_].summary) return;
    const SnapshotChoice& c = choices_[chosen_];
    try {
        auto read = store::ReadSnapshot(databases_.store(), c.snapshot);
        if (!read.ok()) {
            // Once a read fails, the choice keeps no summary, so later calls to Choose stop before
            // reading it.
            choices_[chosen_].summary.reset();  // shown as damaged from now on
            return;
        }
        snapshotEntries_ = std::move(read).value();
        candidates_ = RestoreCandidates(snapshotEntries_, AllEntries(databases_),
                                        SnapshotSyncOf(c.summary->syncOption));
        std::vector<store::EntryRecord> entries;
        entries.reserve(candidates_.size());
        for (const RestoreCandidate& candidate : candidates_) entries.push_back(candidate.entry);
        const std::vector<EntryText> texts = EntryTextsOf(databases_, entries, FormatListDate);
        rows_.reserve(texts.size());
        // rows_[i] describes candidates_[i], so a grid row index passed to SetChecked names the
        // same candidate.
        for (size_t i = 0; i < texts.size(); ++i) {
            const EntryText& t = texts[i];
            rows_.push_back({t[kEntryDate], t[kEntryCustomer], t[kEntryProject], t[kEntryActivity],
                             t[kEntryHours], t[kEntryAmount], t[kEntryDescription],
                             candidates_[i].kind == RestoreKind::kMissing ? kMissingText
                                                                          : kEarlierVersionText});
        }
    } catch (const store::StoreError& e) {
        // Both lists are cleared together so the grid and the checks never disagree after a
        // failure.
        candidates_.clear();
        rows_.clear();
        ReportError(messages_, e);
    }
}

void RestoreEntriesRules::SetChecked(size_t row, bool checked) {
    // A row index past the candidates is ignored.
    if (row < candidates_.size()) candidates_[row].checked = checked;
}

std::string RestoreEntriesRules::SyncNote() const {
    if (chosen_ < 0) return {};
    const auto& summary = choices_[chosen_].summary;
    if (!summary) return kDamagedSnapshotMessage;
    const SnapshotSync sync = SnapshotSyncOf(summary->syncOption);
    std::string note = "This snapshot was " + SnapshotSyncText(sync) + ".";
    if (MaySendEntries(sync)) {
        note +=
            " Its entries start unchecked: restoring one the accounting system already has "
            "would bill its hours twice.";
    }
    return note;
}

std::string RestoreEntriesRules::CheckedText() const {
    size_t checked = 0;
    // Hours are summed in currency ticks and shown with two decimals. For example, 2.50 and 10.00
    // checked out of three give "2 of 3 entries checked, 12.50 hours".
    codec::Currency hours;
    for (const RestoreCandidate& c : candidates_) {
        if (!c.checked) continue;
        ++checked;
        hours.ticks += c.entry.Hours.ticks;
    }
    return std::to_string(checked) + " of " + Counted(candidates_.size(), "entry", "entries") +
           " checked, " + FormatFixed(hours, 2) + " hours";
}

bool RestoreEntriesRules::Restore() {
    if (chosen_ < 0) return false;
    // Checks run in order: damaged snapshot, nothing offered, nothing checked. Each one tells the
    // user and adds nothing.
    if (!choices_[chosen_].summary) {
        messages_.Tell(kDamagedSnapshotMessage, Icon::kExclamation);
        return false;
    }
    if (candidates_.empty()) {
        messages_.Tell(kNothingToRestoreMessage, Icon::kExclamation);
        return false;
    }
    std::vector<store::EntryRecord> checked;
    for (const RestoreCandidate& c : candidates_) {
        if (c.checked) checked.push_back(c.entry);
    }
    if (checked.empty()) {
        messages_.Tell(kNothingCheckedMessage, Icon::kExclamation);
        return false;
    }
    int added = 0;
    try {
        added = RestoreMissingEntries(databases_, snapshotEntries_, checked);
    } catch (const store::StoreError& e) {
        ReportError(messages_, e);
        // Choose reads the snapshot again so the offer drops whatever was added before the
        // failure. Returning true makes the list reload for those adds.
        Choose(chosen_);
        return true;  // entries added before the failure are in the database
    }
    // Zero added means every checked entry was found in the database when the restore compared
    // again.
    if (added == 0) {
        messages_.Tell(kNothingToRestoreMessage, Icon::kExclamation);
    } else {
        messages_.Tell(Counted(static_cast<size_t>(added), "entry", "entries") + " restored.",
                       Icon::kExclamation);
    }
    // What is still missing, the restored entries no longer among it.
    Choose(chosen_);
    return added > 0;
}

}  // namespace horavel::app
