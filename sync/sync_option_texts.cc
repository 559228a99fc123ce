/*
 * Turns a sync option index from 0 to 3 into its one-character code, its window caption and its
 * description, and turns a code back into its index. The captions and descriptions of options 1
 * and 2 name the accounting system passed in. Any index outside 0 to 3 gives an empty caption or
 * description.
 */
#include "sync/sync_option_texts.h"

namespace horavel::sync {
namespace {

constexpr const char* kProduct = "Horavel";
constexpr const char* kMachine = "Computer";

}  // namespace

std::string SyncOptionCode(int index) {
    return std::to_string(index);
}

int SyncOptionIndex(const std::string& code) {
    // Only a single digit below '0' + kSyncOptionCount is accepted, so with a count of 4, "4",
    // "01", "" and "-1" all give -1.
    if (code.size() == 1 && code[0] >= '0' && code[0] < '0' + kSyncOptionCount) {
        return code[0] - '0';
    }
    return -1;
}

std::string SyncOptionCaption(int index, const std::string& systemName) {
    switch (index) {
        case 0:
            return "Full Sync";
        case 1:
            // Option 1 names the machine first: with systemName "X" the caption is "Computer
            // updates X", while option 2 gives "X updates Computer".
            return std::string(kMachine) + " updates " + systemName;
        case 2:
            return systemName + " updates " + kMachine;
        case 3:
            return "No Sync";
    }
    return {};
}

std::string SyncOptionDescription(int index, const std::string& systemName) {
    const std::string product = kProduct;
    const std::string machine = kMachine;
    switch (index) {
        case 0:
            return "This sync option will upload " + product + " on the " + machine +
                   " and download new information from " + systemName + ".";
        case 1:
            return "This sync option will upload " + product + " entries made on the " + machine +
                   ".";
        case 2:
            // The "\r\n" puts the warning on a line of its own above the rest of the description.
            return "W A R N I N G !!!\r\nThis sync option will erase all " + product +
                   " data on the " + machine + ".";
        case 3:
            return "This sync option will not synchronize " + product + " data.";
    }
    return {};
}

}  // namespace horavel::sync
