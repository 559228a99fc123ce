#include "app/rules/restore_entries.h"

#include <chrono>
#include <ctime>
#include <unordered_map>

#include "app/rules/error_report.h"
#include "app/rules/formats.h"

namespace horavel::app {
namespace {

// Every field of the entry, in one text that two entries share exactly when they are equal.
std::string Fingerprint(const store::EntryRecord& entry) {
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

std::string LocalTime(store::SnapshotTime taken) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(taken);
    std::tm civil{};
    localtime_r(&seconds, &civil);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &civil);
    return text;
}

std::string Counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string ChoiceText(const SnapshotChoice& choice) {
    const std::string when = LocalTime(choice.snapshot.taken) + "  -  ";
    if (!choice.entries) return when + "damaged";
    return when + Counted(choice.entries->size(), "entry", "entries") + ", " +
           FormatFixed(choice.hours, 2) + " hours, amount " + FormatFixed(choice.amount, 2);
}

int RestoreMissingEntries(store::Databases& databases,
                          const std::vector<store::EntryRecord>& snapshot) {
    std::unordered_map<std::string, int> present;
    for (const store::EntryRecord& entry : AllEntries(databases)) ++present[Fingerprint(entry)];
    int added = 0;
    for (const store::EntryRecord& entry : snapshot) {
        int& count = present[Fingerprint(entry)];
        if (count > 0) {
            --count;
            continue;
        }
        if (!databases.AddEntry(entry)) {
            throw store::StoreError(3027, "An entry of the snapshot cannot be stored");
        }
        ++added;
    }
    return added;
}

RestoreEntriesRules::RestoreEntriesRules(store::Databases& databases, MessageService& messages)
    : databases_(databases), messages_(messages) {
    if (!databases.companyDatabasesOpen()) return;
    for (store::EntrySnapshot& snapshot :
         store::ListSnapshots(databases.dataFolder(), databases.currentCompany())) {
        SnapshotChoice choice{std::move(snapshot), std::nullopt, {}, {}};
        auto read = store::ReadSnapshot(databases.store(), choice.snapshot);
        if (read.ok()) {
            for (const store::EntryRecord& entry : read.value()) {
                choice.hours.ticks += entry.Hours.ticks;
                choice.amount.ticks += entry.Amount.ticks;
            }
            choice.entries = std::move(read).value();
        }
        choices_.push_back(std::move(choice));
    }
}

EntryText RestoreEntriesRules::Captions() const {
    return EntryCaptions(databases_.options());
}

std::vector<EntryText> RestoreEntriesRules::Rows(int choice) {
    if (choice < 0 || choice >= static_cast<int>(choices_.size())) return {};
    const auto& entries = choices_[choice].entries;
    if (!entries) return {};
    try {
        return EntryTextsOf(databases_, *entries, FormatListDate);
    } catch (const store::StoreError& e) {
        ReportError(messages_, e);
        return {};
    }
}

bool RestoreEntriesRules::Restore(int choice) {
    if (choice < 0 || choice >= static_cast<int>(choices_.size())) return false;
    const auto& entries = choices_[choice].entries;
    if (!entries) {
        messages_.Tell(kDamagedSnapshotMessage, Icon::kExclamation);
        return false;
    }
    int added = 0;
    try {
        added = RestoreMissingEntries(databases_, *entries);
    } catch (const store::StoreError& e) {
        ReportError(messages_, e);
        return true;  // entries added before the failure are in the database
    }
    if (added == 0) {
        messages_.Tell(kNothingToRestoreMessage, Icon::kExclamation);
        return false;
    }
    messages_.Tell(Counted(added, "entry", "entries") + " restored.", Icon::kExclamation);
    return true;
}

}  // namespace horavel::app
