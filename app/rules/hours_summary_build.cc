#include "app/rules/hours_summary_build.h"

#include <map>
#include <unordered_map>

#include "store/hours_summary_db.h"

namespace horavel::app {
namespace {

using codec::Currency;
using codec::DateTime;
using store::Db;

// The day an entry's date falls on, at midnight.
DateTime DayOf(DateTime date) {
    const int64_t perDay = DateTime::kSecondsPerDay;
    const int64_t day = date.seconds / perDay - (date.seconds % perDay < 0 ? 1 : 0);
    return DateTime{day * perDay};
}

void Add(Currency& total, Currency value) {
    total.ticks += value.ticks;
}

// Whether an activity is an expense activity, remembered by number for the walk: entries
// share few activities and the activities do not change while the summary builds.
class ExpenseActivities {
  public:
    ExpenseActivities(store::RecordStore& s, store::Handle h) : store_(s), handle_(h) {}

    bool IsExpense(const std::string& number) {
        const auto it = known_.find(number);
        if (it != known_.end()) return it->second;
        store_.FindKey(handle_, 0, store::PadKey(number, store::kActivityKeyWidth));
        const bool expense = store_.LastStatus(handle_) == store::kStatusFound &&
                             store::ActivityRow::Read(store_, handle_).IsExpense();
        known_.emplace(number, expense);
        return expense;
    }

  private:
    store::RecordStore& store_;
    store::Handle handle_;
    std::unordered_map<std::string, bool> known_;
};

// The counted entries summed per day, in date order.
std::map<int64_t, DayFigures> SumByDay(store::Databases& databases, const ListFilter& filter) {
    store::RecordStore& s = databases.store();
    const store::Handle entries = databases.handle(Db::kEntries);
    if (entries == 0) throw store::StoreError(3001, "the entries are not open");
    ExpenseActivities activities(s, databases.handle(Db::kActivities));
    std::map<int64_t, DayFigures> days;
    store::EntryRecord entry;
    for (s.MoveFirst(entries); !s.AtEnd(entries); s.MoveNext(entries)) {
        databases.ReadEntry(entry);
        if (!filter.Admits(entry) || activities.IsExpense(entry.Activity_Number)) continue;
        const DayFigures figures = EntryFigures(entry);
        DayFigures& day = days[DayOf(entry.Date).seconds];
        day.date = DayOf(entry.Date);
        Add(day.billable, figures.billable);
        Add(day.noCharge, figures.noCharge);
        Add(day.doNotBill, figures.doNotBill);
        Add(day.amount, figures.amount);
    }
    return days;
}

store::HoursSummaryRecord ToRecord(const DayFigures& day) {
    return {day.date, day.billable, day.noCharge, day.doNotBill, day.amount};
}

DayFigures FromRecord(const store::HoursSummaryRecord& record) {
    return {record.Date, record.Billable, record.NoCharge, record.DoNotBill, record.Amount};
}

}  // namespace

DayFigures EntryFigures(const store::EntryRecord& entry) {
    DayFigures figures;
    figures.date = entry.Date;
    figures.amount = entry.Amount;
    if (entry.Billing_Status == "1") {
        figures.billable = entry.Hours;
    } else if (entry.Billing_Status == "2") {
        figures.noCharge = entry.Hours;
    } else if (entry.Billing_Status == "3") {
        figures.doNotBill = entry.Hours;
    }
    return figures;
}

std::optional<SummaryRecordset> BuildHoursSummary(store::Databases& databases,
                                                  const ListFilter& filter) {
    try {
        const std::map<int64_t, DayFigures> sums = SumByDay(databases, filter);
        std::vector<std::pair<uint32_t, DayFigures>> days;
        days.reserve(sums.size());
        store::HoursSummaryDatabase scratch(databases);
        // The days are summed before they are written: the scratch database ends with the
        // records that adding entry by entry would leave, for one commit per day instead of
        // one per entry.
        if (scratch.Rebuild()) {
            for (const auto& [key, day] : sums) scratch.AddToDay(ToRecord(day));
            for (const store::SummaryDay& stored : scratch.ReadByDate()) {
                days.emplace_back(stored.id, FromRecord(stored.figures));
            }
        } else {
            uint32_t position = 0;
            for (const auto& [key, day] : sums) days.emplace_back(++position, day);
        }
        return MakeSummaryRecordset(days);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace horavel::app
