/*
 * Builds the grid's recordset from the open company's entries, keeping only those the filter
 * admits, and words the status bar's count. FillEntryList walks the store's cursor, names each
 * entry through EntryNamer and formats dates and numbers into fixed columns. Rate and amount are
 * filled for every expense, and for time entries only when ShowsTimeRates allows. An unopened
 * entries handle or any exception gives no recordset. An empty result still holds one blank row,
 * which FoundText reads as zero records.
 */
#include "app/rules/entry_list_fill.h"

#include <algorithm>
#include <utility>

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
        // A zero handle means the entries are not open; returning nothing lets Load blank the grid
        // instead of walking a closed file.
        if (entries == 0) return std::nullopt;
        EntryNamer namer(databases);
        const store::OptionSettings& options = databases.options();
        const bool showTimeRates = ShowsTimeRates(databases.employee(), options);

        Recordset list;
        list.captions =
            Captions(options.Customer_Label(), options.Project_Label(), options.Activity_Label());
        list.rows.reserve(static_cast<size_t>(std::max(s.RecordCount(entries), 0)));
        // Read into the same record each time, so its texts keep their storage.
        store::EntryRecord entry;
        for (s.MoveFirst(entries); !s.AtEnd(entries); s.MoveNext(entries)) {
            databases.ReadEntry(entry);
            if (!filter.Admits(entry)) continue;

            EntryNames names = namer.Of(entry);
            const bool expense = names.expense;
            const bool showRates = expense || showTimeRates;

            Row& row = list.rows.emplace_back();
            row[kUniqueIdHidden] = std::to_string(s.RecordId(entries));
            row[kDateHidden] = FormatSortableDate(entry.Date);
            row[kDateColumn] = FormatListDate(entry.Date);
            row[kCustomerColumn] = std::move(names.customer);
            row[kProjectColumn] = std::move(names.project);
            row[kActivityColumn] = std::move(names.activity);
            row[kKindColumn] = expense ? "E" : "T";
            row[kHoursColumn] = FormatFixed(entry.Hours, 2);
            if (showRates) {
                row[kRateColumn] = FormatFixed(entry.Rate, 3);
                row[kAmountColumn] = FormatFixed(entry.Amount, 2);
            }
        }
        // listed is taken before the placeholder row is added: three admitted entries give 3, none
        // give 0 with one blank row.
        list.listed = static_cast<int>(list.rows.size());
        if (list.rows.empty()) list.rows.emplace_back();
        return list;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string FoundText(const Recordset& recordset) {
    // The placeholder row has an empty hidden id, so an empty list reads "Found 0 records" rather
    // than "Found 1 record".
    if (recordset.rows.empty() || recordset.rows[0][kUniqueIdHidden].empty()) {
        return "Found 0 records";
    }
    const size_t count = recordset.rows.size();
    return "Found " + std::to_string(count) + (count == 1 ? " record" : " records");
}

}  // namespace horavel::app
