#include "app/rules/hours_summary_build.h"

#include <map>
#include <unordered_map>
#include <variant>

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

// The fields of an entry the summary reads, by their place in the entries table (the order of
// store::EntryRecord). The walk reads them straight from the record's values: building the
// whole entry for seven of its nineteen fields would cost the walk most of its time.
enum EntryField : size_t {
    kCustomerField = 0,
    kProjectField = 1,
    kActivityField = 2,
    kDateField = 3,
    kStatusField = 4,
    kHoursField = 12,
    kAmountField = 14,
    kEntryFieldCount = 19,
};

// The counted entries summed per day, in date order.
std::map<int64_t, DayFigures> SumByDay(store::Databases& databases, const ListFilter& filter) {
    store::RecordStore& s = databases.store();
    const store::Handle entries = databases.handle(Db::kEntries);
    if (entries == 0) throw store::StoreError(3001, "the entries are not open");
    ExpenseActivities activities(s, databases.handle(Db::kActivities));
    std::map<int64_t, DayFigures> days;
    store::RecordStruct fields;
    // A value of another type than its field's throws std::bad_variant_access: a table that
    // does not match the entries' definition is no entries database.
    auto text = [&fields](size_t field) -> const std::string& {
        return std::get<std::string>(fields.at(field));
    };
    auto currency = [&fields](size_t field) { return std::get<Currency>(fields.at(field)); };
    for (s.MoveFirst(entries); !s.AtEnd(entries); s.MoveNext(entries)) {
        if (!s.ReadRecord(entries, fields)) continue;
        if (fields.size() != kEntryFieldCount) {
            throw store::StoreError(
                13, "the entries table has " + std::to_string(fields.size()) + " fields");
        }
        if (!filter.Admits(text(kCustomerField), text(kProjectField), text(kActivityField)) ||
            activities.IsExpense(text(kActivityField))) {
            continue;
        }
        const DayFigures figures =
            EntryFigures(text(kStatusField), currency(kHoursField), currency(kAmountField));
        const DateTime date = DayOf(std::get<DateTime>(fields.at(kDateField)));
        DayFigures& day = days[date.seconds];
        day.date = date;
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

DayFigures EntryFigures(const std::string& billingStatus, Currency hours, Currency amount) {
    DayFigures figures;
    figures.amount = amount;
    if (billingStatus == "1") {
        figures.billable = hours;
    } else if (billingStatus == "2") {
        figures.noCharge = hours;
    } else if (billingStatus == "3") {
        figures.doNotBill = hours;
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
