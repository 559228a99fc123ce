#include "app/rules/entry_list_fill.h"

#include "app/rules/formats.h"

namespace horavel::app {

using store::Db;
using store::PadKey;

bool ShowsTimeRates(const store::EmployeeSettings& employee, const store::OptionSettings& options) {
    return employee.Billing_Authority != "1" && options.Billing_Options_Used() == "Y";
}

namespace {

// The text of a reference record found by key, or the invalid mark when the key is missing.
template <typename Row>
std::optional<Row> Find(store::RecordStore& s, store::Handle h, const std::string& key) {
    s.FindKey(h, 0, key);
    if (s.LastStatus(h) != store::kStatusFound) return std::nullopt;
    return Row::Read(s, h);
}

}  // namespace

std::optional<Recordset> FillEntryList(store::Databases& databases, const ListFilter& filter) {
    try {
        store::RecordStore& s = databases.store();
        const store::Handle entries = databases.handle(Db::kEntries);
        if (entries == 0) return std::nullopt;
        const store::Handle customers = databases.handle(Db::kCustomers);
        const store::Handle projects = databases.handle(Db::kProjects);
        const store::Handle activities = databases.handle(Db::kActivities);
        const store::OptionSettings& options = databases.options();
        const bool showTimeRates = ShowsTimeRates(databases.employee(), options);

        Recordset list;
        list.captions =
            Captions(options.Customer_Label(), options.Project_Label(), options.Activity_Label());
        for (s.MoveFirst(entries); !s.AtEnd(entries); s.MoveNext(entries)) {
            store::EntryRecord entry;
            databases.ReadEntry(entry);
            if (!filter.customer.empty() && filter.customer != entry.Customer_Number) continue;
            if (!filter.project.empty() && filter.project != entry.Project_Number) continue;
            if (!filter.activity.empty() && filter.activity != entry.Activity_Number) continue;

            // A customer missing from the customers database is marked like a missing project
            // or activity rather than borrowing the name of whichever customer the search
            // landed on.
            const auto customer = Find<store::CustomerRow>(
                s, customers, PadKey(entry.Customer_Number, store::kCustomerKeyWidth));
            std::string projectText;
            if (!entry.Project_Number.empty()) {
                const auto project = Find<store::ProjectRow>(
                    s, projects,
                    PadKey(entry.Customer_Number, store::kCustomerKeyWidth) +
                        PadKey(entry.Project_Number, store::kProjectKeyWidth));
                projectText = project ? project->description : kInvalidText;
            }
            // An activity that is not found makes a time entry, as the entry rules treat it.
            const auto activity = Find<store::ActivityRow>(
                s, activities, PadKey(entry.Activity_Number, store::kActivityKeyWidth));
            const bool expense = activity && activity->IsExpense();
            const bool showRates = expense || showTimeRates;

            Row row;
            row[kUniqueIdHidden] = std::to_string(s.RecordId(entries));
            row[kDateHidden] = FormatSortableDate(entry.Date);
            row[kDateColumn] = FormatListDate(entry.Date);
            row[kCustomerColumn] = customer ? customer->name : kInvalidText;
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
