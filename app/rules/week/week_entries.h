#pragma once
// The week sheet's changes to entries, made by the entry rules themselves over an edit area
// without a window: a new entry gets its codes checked, its billing status, option, rate and
// amount as the main window gives a new entry, and is validated with the same messages; a
// changed one keeps its other fields; an approved entry that the company locks cannot be
// changed or deleted. Every refusal is told through the message service and leaves the store
// as it was.

#include <cstdint>
#include <optional>
#include <string>

#include "app/rules/entry_rules.h"
#include "app/rules/entry_values_area.h"
#include "app/rules/week/week_sheet.h"

namespace horavel::app {

inline constexpr const char* kLockedEntry =
    "This entry is approved and locked: it cannot be changed.";
inline constexpr const char* kEntryGone = "This entry is no longer in the entries database.";
inline constexpr const char* kSeveralEntries =
    "This day holds several entries of this row: change them in the main window.";
inline constexpr const char* kDayNotStorable = "No entry can be stored on this day.";

class WeekEntries final : private EntryListHost, private LookupService {
  public:
    // Numbers are typed with `decimalPoint`, the user's locale's decimal separator.
    WeekEntries(store::Databases& databases, MessageService& messages, const Clock& clock,
                std::string decimalPoint = ".");
    WeekEntries(const WeekEntries&) = delete;
    WeekEntries& operator=(const WeekEntries&) = delete;

    // What typing `text` into a cell of the sheet does: a number into an empty cell makes an
    // entry, into a cell of one entry changes its hours; nothing or 0 deletes that entry after
    // the question. True when the store changed; the sheet is to be built again then.
    bool Enter(const WeekSheet& sheet, int row, int day, const std::string& text);

    // A new entry of the row's codes on the day with the typed hours; its id, or nothing once
    // the reason has been told.
    std::optional<uint32_t> Create(const WeekRowKey& row, codec::DateTime day,
                                   const std::string& hours);
    // True when the entry now holds the typed hours.
    bool ChangeHours(uint32_t id, const std::string& hours);
    // Asks "Delete this Entry?"; true when the entry is gone.
    bool Delete(uint32_t id);
    // Whether the entry is approved and the company locks approved entries.
    bool Locked(uint32_t id);

    const store::OptionSettings& options() const { return databases_.options(); }
    std::string DecimalPoint() const { return area_.DecimalPoint(); }

  private:
    // EntryListHost: the sheet rebuilds itself after each change.
    void ReloadList(bool) override {}
    bool Reloading() const override { return true; }
    void ShowRecordPosition() override {}
    codec::DateTime ListDate() const override { return clock_.Today(); }
    // LookupService: nothing here opens a lookup.
    LookupResult ShowLookup(const LookupRequest&) override { return {}; }

    // Shows the stored entry; false, after saying why, when it is gone or locked.
    bool ShowChangeable(uint32_t id);

    // The window's message service, silent while the rules only show an entry to see whether
    // it is locked: the grid asks that as it paints, and nothing is being changed then.
    class Messages final : public MessageService {
      public:
        explicit Messages(MessageService& to) : to_(to) {}
        Answer Ask(const std::string& text, Buttons buttons, Icon icon,
                   Answer defaultAnswer) override {
            return quiet ? defaultAnswer : to_.Ask(text, buttons, icon, defaultAnswer);
        }
        bool quiet = false;

      private:
        MessageService& to_;
    };

    store::Databases& databases_;
    Messages messages_;
    const Clock& clock_;
    EntryValuesArea area_;
    EditState state_;
    ProgramFlags flags_;
    EntryRules rules_;
};

}  // namespace horavel::app
