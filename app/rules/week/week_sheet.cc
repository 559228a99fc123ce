#include "app/rules/week/week_sheet.h"

#include <algorithm>
#include <map>

#include "app/rules/billing.h"
#include "app/rules/entry_names.h"
#include "app/rules/entry_rules.h"
#include "app/rules/reference_finder.h"
#include "horavel/codec/errors.h"
#include "horavel/codec/field_codec.h"
#include "horavel/codec/record_codec.h"

namespace horavel::app {

using codec::Currency;
using codec::DateTime;
using store::Db;

namespace {

constexpr int64_t kDay = DateTime::kSecondsPerDay;
// The entries table's Date field, by its place in the table.
constexpr int32_t kDateField = 3;

int64_t DayNumber(DateTime date) {
    return date.seconds / kDay - (date.seconds % kDay < 0 ? 1 : 0);
}

}  // namespace

int DayOfWeek(DateTime day) {
    // Day 0 of the date serials, 1899-12-30, was a Saturday (6).
    const int64_t weekday = (DayNumber(day) + 5) % 7;
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday) + 1;
}

DateTime WeekStart(DateTime day, int firstDayOfWeek) {
    const int back = (DayOfWeek(day) - firstDayOfWeek + 7) % 7;
    return DateTime{(DayNumber(day) - back) * kDay};
}

bool StorableDay(DateTime day) {
    return day >= codec::kFirstStorableDate && day <= codec::kLastStorableDate;
}

WeekSheet::WeekSheet(store::Databases& databases, DateTime anyDay, int firstDayOfWeek)
    : databases_(databases),
      firstDayOfWeek_(std::clamp(firstDayOfWeek, 1, 7)),
      start_(WeekStart(anyDay, firstDayOfWeek_)) {}

DateTime WeekSheet::Day(int day) const {
    return DateTime{start_.seconds + day * kDay};
}

bool WeekSheet::MoveWeek(int weeks) {
    const DateTime from{start_.seconds + weeks * kWeekDays * kDay};
    const DateTime last{from.seconds + (kWeekDays - 1) * kDay};
    // A week of which no day can be stored has nothing to show and nothing to take.
    if (last < codec::kFirstStorableDate || from > codec::kLastStorableDate) return false;
    start_ = from;
    added_.clear();
    rows_.clear();
    return true;
}

namespace {

// Puts the entries back in their file order, however the week's read ends: the entry list
// walks them in that order.
class FileOrderAgain {
  public:
    FileOrderAgain(store::RecordStore& s, store::Handle h) : store_(s), handle_(h) {}
    ~FileOrderAgain() {
        try {
            store_.OrderBy(handle_, "");
        } catch (const store::StoreError&) {
            // The handle went with the error that ends the read; there is no order to restore.
        }
    }
    FileOrderAgain(const FileOrderAgain&) = delete;
    FileOrderAgain& operator=(const FileOrderAgain&) = delete;

  private:
    store::RecordStore& store_;
    store::Handle handle_;
};

}  // namespace

std::vector<WeekRow> WeekSheet::ReadWeek(DateTime from) {
    store::RecordStore& s = databases_.store();
    const store::Handle entries = databases_.handle(Db::kEntries);
    if (entries == 0) throw store::StoreError(3001, "the entries database is not open");
    const int64_t first = DayNumber(from);
    std::map<WeekRowKey, WeekRow> rows;
    store::EntryRecord entry;
    codec::FieldValue date;
    // The day of the week of the current entry: below 0 before the week, 7 or more after it.
    auto dayOfCurrent = [&]() -> int64_t {
        if (!s.GetField(entries, kDateField, date)) return -1;
        const DateTime* when = std::get_if<DateTime>(&date);
        return when == nullptr ? -1 : DayNumber(*when) - first;
    };
    // Adds the entry just read to its row's cell of the day.
    auto take = [&](int64_t day) {
        WeekRowKey key{entry.Customer_Number, entry.Project_Number, entry.Activity_Number,
                       entry.Multiplier_Number};
        auto [it, fresh] = rows.try_emplace(key);
        WeekRow& row = it->second;
        if (fresh) row.key = std::move(key);
        WeekCell& cell = row.cells[static_cast<size_t>(day)];
        cell.ids.push_back(s.RecordId(entries));
        cell.hours.ticks += entry.Hours.ticks;
        row.total.ticks += entry.Hours.ticks;
    };
    if (s.KeepsFieldOrders()) {
        // In date order the week's entries stand together: found by the first day, read until
        // the day after the last. A week is a small part of the entries.
        FileOrderAgain fileOrder(s, entries);
        s.OrderByField(entries, kDateField);
        std::string firstDay;
        if (!codec::AppendFieldText(codec::FieldValue(from), codec::kFieldDate,
                                    codec::Flavour::kDesktop, firstDay)) {
            throw store::StoreError(codec::kOverflow, "the week cannot be searched for");
        }
        s.FindKey(entries, kDateField, firstDay);
        // Nearly every entry met is the week's: each is read whole at once.
        for (; !s.AtEnd(entries); s.MoveNext(entries)) {
            if (!databases_.ReadEntry(entry)) continue;
            const int64_t day = DayNumber(entry.Date) - first;
            if (day < 0)
                continue;  // the entry before the week, where a search without a match stops
            if (day >= kWeekDays) break;
            take(day);
        }
    } else {
        // Only the date is read for the entries of other weeks.
        for (s.MoveFirst(entries); !s.AtEnd(entries); s.MoveNext(entries)) {
            const int64_t day = dayOfCurrent();
            if (day >= 0 && day < kWeekDays && databases_.ReadEntry(entry)) take(day);
        }
    }
    std::vector<WeekRow> list;
    list.reserve(rows.size());
    for (auto& [key, row] : rows) list.push_back(std::move(row));
    return list;
}

void WeekSheet::Name(WeekRow& row, EntryNamer& namer,
                     std::map<std::string, std::string>& multipliers) {
    store::EntryRecord codes;
    codes.Customer_Number = row.key.customer;
    codes.Project_Number = row.key.project;
    codes.Activity_Number = row.key.activity;
    EntryNames names = namer.Of(codes);
    row.customerName = std::move(names.customer);
    row.projectName = std::move(names.project);
    row.activityName = std::move(names.activity);
    row.expense = names.expense;
    if (!row.key.multiplier.empty()) {
        auto [it, fresh] = multipliers.try_emplace(row.key.multiplier);
        if (fresh) {
            const auto m = ReferenceFinder(databases_).Multiplier(row.key.multiplier);
            it->second = m ? m->description : kInvalidText;
        }
        row.multiplierName = it->second;
    }
}

void WeekSheet::Build() {
    rows_ = ReadWeek(start_);  // in the order of their codes
    // The rows shown before on this week, or added to it, that have no entry now.
    std::vector<WeekRow> empty;
    for (const WeekRowKey& key : added_) {
        if (RowOf(key)) continue;
        empty.emplace_back().key = key;
    }
    if (!empty.empty()) {
        const auto middle = rows_.insert(rows_.end(), std::make_move_iterator(empty.begin()),
                                         std::make_move_iterator(empty.end()));
        std::inplace_merge(rows_.begin(), middle, rows_.end(),
                           [](const WeekRow& a, const WeekRow& b) { return a.key < b.key; });
    }
    EntryNamer namer(databases_);
    std::map<std::string, std::string> multipliers;
    for (WeekRow& row : rows_) {
        Name(row, namer, multipliers);
        // A row stays while its week is shown, also once its last entry is deleted: the rows
        // do not move under the user's keys.
        added_.insert(row.key);
    }
}

Currency WeekSheet::DayTotal(int day) const {
    Currency total;
    for (const WeekRow& row : rows_) {
        if (!row.expense) total.ticks += row.cells[static_cast<size_t>(day)].hours.ticks;
    }
    return total;
}

Currency WeekSheet::WeekTotal() const {
    Currency total;
    for (int day = 0; day < kWeekDays; ++day) total.ticks += DayTotal(day).ticks;
    return total;
}

std::optional<int> WeekSheet::RowOf(const WeekRowKey& key) const {
    // The rows stand in the order of their codes.
    const auto it =
        std::lower_bound(rows_.begin(), rows_.end(), key,
                         [](const WeekRow& row, const WeekRowKey& k) { return row.key < k; });
    if (it == rows_.end() || !(it->key == key)) return std::nullopt;
    return static_cast<int>(it - rows_.begin());
}

int WeekSheet::AddRow(const WeekRowKey& key) {
    added_.insert(key);
    Build();
    return RowOf(key).value_or(0);
}

std::optional<std::string> WeekSheet::MissingCode(const WeekRowKey& key) {
    ReferenceFinder find(databases_);
    const store::OptionSettings& o = databases_.options();
    if (!find.Customer(key.customer)) {
        return CodeNotFoundText(TrimmedWord(o.Customer_Label()), key.customer);
    }
    if (!key.project.empty() && !find.Project(key.customer, key.project)) {
        return CodeNotFoundText(TrimmedWord(o.Project_Label()), key.project);
    }
    if (!find.Activity(key.activity)) {
        return CodeNotFoundText(TrimmedWord(o.Activity_Label()), key.activity);
    }
    if (!key.multiplier.empty() && !find.Multiplier(PadMultiplierCode(key.multiplier))) {
        return CodeNotFoundText("Multiplier", key.multiplier);
    }
    return std::nullopt;
}

int WeekSheet::CopyLastWeek() {
    int copied = 0;
    for (const WeekRow& row : ReadWeek(DateTime{start_.seconds - kWeekDays * kDay})) {
        // Every row shown is among those added: a row of this week is not copied again.
        if (added_.insert(row.key).second) ++copied;
    }
    Build();
    return copied;
}

}  // namespace horavel::app
