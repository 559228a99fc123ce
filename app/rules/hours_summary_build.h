#pragma once
// Building the hours summary: the current company's time entries, restricted as the list's
// filter restricts them, summed per day into the scratch database, then read back in date
// order into the summary's recordset.

#include <optional>

#include "app/rules/entry_list_fill.h"
#include "app/rules/hours_summary_recordset.h"
#include "store/databases.h"

namespace horavel::app {

// The hours an entry adds under its billing status ("1" billable, "2" no charge, "3" do not
// bill) and its amount. An entry of any other status cannot have been saved by this program;
// its hours belong to no column, so it adds its amount alone and the hour columns keep to
// the statuses they name.
DayFigures EntryFigures(const std::string& billingStatus, codec::Currency hours,
                        codec::Currency amount);

// The summary of the open company's entries. Expense entries are left out (an entry whose
// activity is missing counts as time). The scratch database is dropped and rebuilt first; when
// it cannot be opened at all (held open elsewhere) the same figures are summed without it and
// the rows take their positions as ids. Nothing when the store failed while building.
std::optional<SummaryRecordset> BuildHoursSummary(store::Databases& databases,
                                                  const ListFilter& filter);

}  // namespace horavel::app
