#pragma once
// The catalogue of the desktop program's databases: their names, codes and table definitions.
// Every name is the company code (empty for the two global databases), a prefix and the creator
// code, with no separator; the store adds the file extension.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horavel::store {

inline constexpr std::string_view kCreatorCode = "Hrvl";
inline constexpr std::string_view kTypeCode = "DATA";

// The databases in the order of the open-handle table.
enum class Db {
    kCompany,
    kGlobalOptions,
    kOptions,
    kEmployee,
    kMultiplier,
    kDivisions,
    kCustomers,
    kProjects,
    kActivities,
    kEntries,
    kHoursSummary,
};
inline constexpr int kDatabaseCount = 11;

// The per-company databases in the order they are opened (entries comes last: it is opened
// only when every reference database opened).
inline constexpr std::array<Db, 7> kCompanyReferenceDatabases = {
    Db::kOptions,   Db::kEmployee, Db::kMultiplier, Db::kDivisions,
    Db::kCustomers, Db::kProjects, Db::kActivities,
};

// The order in which deleting all databases removes one company's databases.
inline constexpr std::array<Db, 9> kCompanyDeleteOrder = {
    Db::kOptions,  Db::kEmployee,   Db::kMultiplier, Db::kDivisions,    Db::kCustomers,
    Db::kProjects, Db::kActivities, Db::kEntries,    Db::kHoursSummary,
};

inline constexpr std::string_view kGlobalOptionsDefinition =
    "Last_Company String,Entries_Exist String, Employee String,";
inline constexpr std::string_view kEntriesDefinition =
    "Customer_Number String, Project_Number String, Activity_Number String, Date Date, "
    "Billing_Status String, Mgmt_Approval String, Sec_Approval String, On_Hold String, "
    "Billing_Option String, Multiplier_Number String, Rate_Overridden String, Reimburse String, "
    "Hours Currency, Rate Currency, Amount Currency, Multiplier_Factor Currency, "
    "Exp_Markup_Percent Currency, Exp_Markup_Amount Currency, Description String,";
inline constexpr std::string_view kHoursSummaryDefinition =
    "Date Date, Billable Currency, NoCharge Currency, DoNotBill Currency, Amount Currency,";

std::string_view Prefix(Db db);  // "Company-", "Entries-", ...
bool IsGlobal(Db db);

// False for a company code that would make a name leave the data folder: one holding "/",
// "\" or NUL, or that is "." or "..".
bool IsSafeCompanyCode(std::string_view company);

// The database's name for the company (ignored for the global databases); no name at all for
// an unsafe company code, so that nothing is opened, created or deleted for it.
std::optional<std::string> DatabaseName(Db db, std::string_view company);

}  // namespace horavel::store
