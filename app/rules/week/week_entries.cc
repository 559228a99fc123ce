/*
 * Carries a week-sheet cell's edit into the entry rules, which work over an edit area bound to
 * them at construction and set up for the open company. Enter picks create, change or delete from
 * the cell's entry count and the typed text. Change and delete first show the stored entry through
 * ShowChangeable, which refuses an entry that is gone or whose hours box the rules disabled. Every
 * result comes from the rules' own enter, save and delete steps, and their messages reach the user
 * through messages_, except in Locked, which silences them.
 */
#include "app/rules/week/week_entries.h"

#include "app/rules/billing.h"
#include "app/rules/control_names.h"
#include "app/rules/formats.h"

namespace horavel::app {

WeekEntries::WeekEntries(store::Databases& databases, MessageService& messages, const Clock& clock,
                         std::string decimalPoint)
    : databases_(databases),
      messages_(messages),
      clock_(clock),
      area_(std::move(decimalPoint)),
      rules_(EditorContext{area_, databases, state_, messages_, clock, *this, flags_, *this}) {
    // Members are built in declaration order, so area_ can only be pointed at rules_ here in the
    // body, once rules_ exists.
    area_.Bind(&rules_);
    rules_.SetUpForCompany();
}

std::optional<uint32_t> WeekEntries::Create(const WeekRowKey& row, codec::DateTime day,
                                            const std::string& hours) {
    // The new entry starts blank, so nothing of a previously shown entry carries over; its id is
    // read from state_ only after the save succeeded.
    rules_.BlankNewEntry();
    EntryValues values;
    values.date = day;
    values.customer = row.customer;
    values.project = row.project;
    values.activity = row.activity;
    values.multiplier = row.multiplier;
    values.hours = hours;
    if (!rules_.EnterValues(values) || !rules_.SaveEntry()) return std::nullopt;
    return state_.shownId;
}

bool WeekEntries::ShowChangeable(uint32_t id) {
    if (!rules_.ShowEntry(id)) {
        messages_.Tell(kEntryGone, Icon::kExclamation);
        return false;
    }
    // The rules lock an approved entry's boxes when the company locks approved entries.
    if (!area_.IsEnabled(ctl::txtHours)) {
        messages_.Tell(kLockedEntry, Icon::kExclamation);
        return false;
    }
    return true;
}

bool WeekEntries::ChangeHours(uint32_t id, const std::string& hours) {
    if (!ShowChangeable(id)) return false;
    // The shown record's codes go back in unchanged beside the new hours.
    const store::EntryRecord& e = rules_.record().entry;
    EntryValues values;
    values.customer = e.Customer_Number;
    values.project = e.Project_Number;
    values.activity = e.Activity_Number;
    values.multiplier = e.Multiplier_Number;
    values.hours = hours;
    return rules_.EnterValues(values) && rules_.SaveEntry();
}

bool WeekEntries::Delete(uint32_t id) {
    if (!ShowChangeable(id)) return false;
    // The outcome is read from the store, not from DeleteEntry: the entry counts as gone when
    // seeking its id no longer finds it.
    rules_.DeleteEntry();
    store::RecordStore& s = databases_.store();
    const store::Handle entries = databases_.handle(store::Db::kEntries);
    s.MoveToId(entries, id);
    return s.LastStatus(entries) != store::kStatusFound;
}

bool WeekEntries::Enter(const WeekSheet& sheet, int row, int day, const std::string& text) {
    const WeekRow& r = sheet.rows().at(static_cast<size_t>(row));
    const WeekCell& cell = r.cells.at(static_cast<size_t>(day));
    const std::string typed = TrimmedWord(text);
    const auto number = ParseEntryNumber(typed, area_.DecimalPoint());
    // A blank cell and a typed 0 both count as nothing; text that does not parse is not nothing
    // and is passed on as typed.
    const bool nothing = typed.empty() || (number && number->ticks == 0);
    if (!StorableDay(sheet.Day(day))) {
        messages_.Tell(kDayNotStorable, Icon::kExclamation);
        return false;
    }
    if (cell.ids.size() > 1) {
        messages_.Tell(kSeveralEntries, Icon::kExclamation);
        return false;
    }
    // Nothing typed into an empty cell changes no store and returns false without a message.
    if (cell.ids.empty()) return !nothing && Create(r.key, sheet.Day(day), typed).has_value();
    if (nothing) return Delete(cell.ids.front());
    return ChangeHours(cell.ids.front(), typed);
}

bool WeekEntries::Locked(uint32_t id) {
    // The guard sets quiet for this call and clears it on leaving, also when ShowEntry throws.
    struct Quiet {
        bool& flag;
        explicit Quiet(bool& f) : flag(f) { flag = true; }
        ~Quiet() { flag = false; }
    } quiet(messages_.quiet);
    return rules_.ShowEntry(id) && !area_.IsEnabled(ctl::txtHours);
}

}  // namespace horavel::app
