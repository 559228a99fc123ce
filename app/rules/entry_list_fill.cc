#include "app/rules/entry_list_fill.h"

#include <unordered_map>

#include "app/rules/formats.h"

namespace horavel::app {

using store::Db;
using store::PadKey;

bool ShowsTimeRates(const store::EmployeeSettings& employee, const store::OptionSettings& options) {
    return employee.Billing_Authority != "1" && options.Billing_Options_Used() == "Y";
}

namespace {

struct ActivityText {
    std::string description;
    bool expense = false;
};

// Finds of one walk, remembered by key: the reference databases do not change during a fill,
// and entries share few customers, projects and activities. Nothing when the key is missing.
template <typename Value>
class Lookup {
  public:
    Lookup(store::RecordStore& s, store::Handle h) : store_(s), handle_(h) {}

    template <typename Read>
    const std::optional<Value>& Find(const std::string& key, Read read) {
        auto it = found_.find(key);
        if (it != found_.end()) return it->second;
        store_.FindKey(handle_, 0, key);
        std::optional<Value> value;
        if (store_.LastStatus(handle_) == store::kStatusFound) value = read(store_, handle_);
        return found_.emplace(key, std::move(value)).first->second;
    }

  private:
    store::RecordStore& store_;
    store::Handle handle_;
    std::unordered_map<std::string, std::optional<Value>> found_;
};

}  // namespace

std::optional<Recordset> FillEntryList(store::Databases& databases, const ListFilter& filter) {
    try {
        store::RecordStore& s = databases.store();
        const store::Handle entries = databases.handle(Db::kEntries);
        if (entries == 0) return std::nullopt;
        Lookup<std::string> customers(s, databases.handle(Db::kCustomers));
        Lookup<std::string> projects(s, databases.handle(Db::kProjects));
        Lookup<ActivityText> activities(s, databases.handle(Db::kActivities));
        auto text = [](int position) {
            return [position](store::RecordStore& rs, store::Handle h) {
                return store::TextAt(rs, h, position);
            };
        };
        const store::OptionSettings& options = databases.options();
        const bool showTimeRates = ShowsTimeRates(databases.employee(), options);

        Recordset list;
        list.captions =
            Captions(options.Customer_Label(), options.Project_Label(), options.Activity_Label());
        for (s.MoveFirst(entries); !s.AtEnd(entries); s.MoveNext(entries)) {
            store::EntryRecord entry;
            databases.ReadEntry(entry);
            if (!filter.Admits(entry)) continue;

            // A customer missing from the customers database is marked like a missing project
            // or activity rather than borrowing the name of whichever customer the search
            // landed on.
            const auto& customer =
                customers.Find(PadKey(entry.Customer_Number, store::kCustomerKeyWidth), text(3));
            std::string projectText;
            if (!entry.Project_Number.empty()) {
                const auto& project =
                    projects.Find(PadKey(entry.Customer_Number, store::kCustomerKeyWidth) +
                                      PadKey(entry.Project_Number, store::kProjectKeyWidth),
                                  text(4));
                projectText = project ? *project : kInvalidText;
            }
            // An activity that is not found makes a time entry, as the entry rules treat it.
            const auto& activity = activities.Find(
                PadKey(entry.Activity_Number, store::kActivityKeyWidth),
                [](store::RecordStore& rs, store::Handle h) {
                    return ActivityText{store::TextAt(rs, h, 3), store::TextAt(rs, h, 4) == "Y"};
                });
            const bool expense = activity && activity->expense;
            const bool showRates = expense || showTimeRates;

            Row row;
            row[kUniqueIdHidden] = std::to_string(s.RecordId(entries));
            row[kDateHidden] = FormatSortableDate(entry.Date);
            row[kDateColumn] = FormatListDate(entry.Date);
            row[kCustomerColumn] = customer ? *customer : kInvalidText;
            row[kProjectColumn] = projectText;
            row[kActivityColumn] = activity ? activity->description : kInvalidText;
            row[kKindColumn] = expense ? "E" : "T";
            row[kHoursColumn] = FormatFixed(entry.Hours, 2);
            row[kRateColumn] = showRates ? FormatFixed(entry.Rate, 3) : "";
            row[kAmountColumn] = showRates ? FormatFixed(entry.Amount, 2) : "";
            list.rows.push_back(std::move(row));
        }
        list.listed = static_cast<int>(list.rows.size());
        if (list.rows.empty()) list.rows.emplace_back();
        return list;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string FoundText(const Recordset& recordset) {
    if (recordset.rows.empty() || recordset.rows[0][kUniqueIdHidden].empty()) {
        return "Found 0 records";
    }
    const size_t count = recordset.rows.size();
    return "Found " + std::to_string(count) + (count == 1 ? " record" : " records");
}

}  // namespace horavel::app
