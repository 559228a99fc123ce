#pragma once
// What the sync-option window says of each direction, built from the accounting system's name
// as the company's Options record gives it.

#include <string>

namespace horavel::sync {

inline constexpr int kSyncOptionCount = 4;

// The one-character code of option `index` ("0" to "3").
std::string SyncOptionCode(int index);
// The index of a code, or -1 for any other text.
int SyncOptionIndex(const std::string& code);

// "Full Sync", "Computer updates {S}", "{S} updates Computer", "No Sync".
std::string SyncOptionCaption(int index, const std::string& systemName);
std::string SyncOptionDescription(int index, const std::string& systemName);

}  // namespace horavel::sync
