#include "app/rules/entry_list_fill.h"

#include "app/rules/formats.h"

namespace horavel::app {

using store::Db;

bool ShowsTimeRates(const store::EmployeeSettings& employee, const store::OptionSettings& options) {
    return employee.Billing_Authority != "1" && options.Billing_Options_Used() == "Y";
}

std::optional<Recordset> FillEntryList(store::Databases& databases, const ListFilter& filter) {
    try {
        store::RecordStore& s = databases.store();
        const store::Handle entries = databases.handle(Db::kEntries);
        if (entries == 0) return std::nullopt;
        EntryNamer namer(databases);
        const store::OptionSettings& options = databases.options();
        const bool showTimeRates = ShowsTimeRates(databases.employee(), options);

        Recordset list;
        list.captions =
            Captions(options.Customer_Label(), options.Project_Label(), options.Activity_Label());
        for (s.MoveFirst(entries); !s.AtEnd(entries); s.MoveNext(entries)) {
            store::EntryRecord entry;
            databases.ReadEntry(entry);
            if (!filter.Admits(entry)) continue;

            const EntryNames names = namer.Of(entry);
            const bool expense = names.expense;
            const bool showRates = expense || showTimeRates;

            Row row;
            row[kUniqueIdHidden] = std::to_string(s.RecordId(entries));
            row[kDateHidden] = FormatSortableDate(entry.Date);
            row[kDateColumn] = FormatListDate(entry.Date);
            row[kCustomerColumn] = names.customer;
            row[kProjectColumn] = names.project;
            row[kActivityColumn] = names.activity;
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
