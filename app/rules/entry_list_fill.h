#pragma once
// The fill routine: walks the current company's entries into the list's recordset, with the
// customer, project and activity texts and the numbers formatted for the grid.

#include <optional>
#include <string>
#include <string_view>

#include "app/rules/entry_names.h"
#include "app/rules/recordset.h"
#include "store/databases.h"

namespace horavel::app {

// Values set by the transaction filter; empty means no filter on that level.
struct ListFilter {
    std::string customer;
    std::string project;
    std::string activity;

    // Whether the entry is one of those the filter lets through.
    bool Admits(std::string_view entryCustomer, std::string_view entryProject,
                std::string_view entryActivity) const {
        return (customer.empty() || customer == entryCustomer) &&
               (project.empty() || project == entryProject) &&
               (activity.empty() || activity == entryActivity);
    }
    bool Admits(const store::EntryRecord& entry) const {
        return Admits(entry.Customer_Number, entry.Project_Number, entry.Activity_Number);
    }
};

// Rate and amount of a time entry are shown only to an employee who sees billing (rate
// display other than "1") in a company that uses billing options.
bool ShowsTimeRates(const store::EmployeeSettings& employee, const store::OptionSettings& options);

// The recordset of the open company's entries; nothing when the store failed (the error ends
// the walk, the list is not built).
std::optional<Recordset> FillEntryList(store::Databases& databases, const ListFilter& filter);

// "Found n records" ("record" for one; 0 when the grid's first cell is empty).
std::string FoundText(const Recordset& recordset);

}  // namespace horavel::app
