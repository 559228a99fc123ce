#pragma once
// The week sheet: a week of the open company's entries in one grid, a row for each distinct
// customer, project, activity and multiplier, a column for each day. A cell shows the hours
// (units for an expense activity) of the row's entries on its day; the sheet keeps the ids of
// those entries, so that a cell holding exactly one entry can be changed through the entry
// rules (WeekEntries) and a cell holding several is left to the main window.

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "horavel/codec/values.h"
#include "store/databases.h"

namespace horavel::app {

class EntryNamer;

inline constexpr int kWeekDays = 7;

struct WeekRowKey {
    std::string customer, project, activity, multiplier;
    friend auto operator<=>(const WeekRowKey&, const WeekRowKey&) = default;
};

struct WeekCell {
    std::vector<uint32_t> ids;  // the entries on this day, in file order
    codec::Currency hours;      // their hours or units added up
};

struct WeekRow {
    WeekRowKey key;
    // The codes' names in the company's reference databases ("*** invalid ***" for a code
    // that has since vanished); the multiplier's description, empty without one.
    std::string customerName, projectName, activityName, multiplierName;
    bool expense = false;  // an expense activity: the cells hold units
    std::array<WeekCell, kWeekDays> cells;
    codec::Currency total;
};

// The first day of the week that holds `day`; `firstDayOfWeek` counts 1 Monday to 7 Sunday.
codec::DateTime WeekStart(codec::DateTime day, int firstDayOfWeek);
// Day of the week of a date, 1 Monday to 7 Sunday.
int DayOfWeek(codec::DateTime day);
// Whether an entry can be stored on the day (the record's date limits).
bool StorableDay(codec::DateTime day);

class WeekSheet {
  public:
    WeekSheet(store::Databases& databases, codec::DateTime anyDay, int firstDayOfWeek);

    codec::DateTime start() const { return start_; }
    codec::DateTime Day(int day) const;
    // Moves to the week before (-1) or after (+1); false, staying, when no day of that week
    // can be stored. The rows added by hand belong to the week they were added to.
    bool MoveWeek(int weeks);

    // Reads the week's entries into rows; every row shown before on this week stays, with or
    // without entries. Store errors reach the caller.
    void Build();
    // In the order of their codes: customer, project, activity, multiplier.
    const std::vector<WeekRow>& rows() const { return rows_; }
    // Hours of the day's time entries (units are not hours), and of the whole week.
    codec::Currency DayTotal(int day) const;
    codec::Currency WeekTotal() const;

    // A row without hours for these codes, kept until the week changes; its position among
    // the rows, which is the existing one's when the row is already there.
    int AddRow(const WeekRowKey& key);
    // The message for the first of the row's codes that the company does not have; nothing
    // when it has them all (the rules check the rest when an entry is made).
    std::optional<std::string> MissingCode(const WeekRowKey& key);
    // Adds the previous week's rows without hours; returns how many were not there yet.
    int CopyLastWeek();
    // The row of these codes, if shown.
    std::optional<int> RowOf(const WeekRowKey& key) const;

  private:
    // The week's rows from the entries between `from` and seven days on.
    std::vector<WeekRow> ReadWeek(codec::DateTime from);
    // The names of the row's codes; `multipliers` remembers the multipliers' descriptions.
    void Name(WeekRow& row, EntryNamer& namer, std::map<std::string, std::string>& multipliers);

    store::Databases& databases_;
    int firstDayOfWeek_;
    codec::DateTime start_;
    std::vector<WeekRow> rows_;
    std::set<WeekRowKey> added_;  // rows shown, added by hand or copied, this week
};

}  // namespace horavel::app
