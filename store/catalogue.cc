/*
 * Builds database names from the catalogue. Prefix maps each Db to its text, IsGlobal marks the
 * two databases shared by all companies, and DatabaseName joins the company code, the prefix and
 * kCreatorCode. The company code is checked with IsSafeCompanyCode only for the per-company
 * databases.
 */
#include "store/catalogue.h"

namespace horavel::store {

std::string_view Prefix(Db db) {
    switch (db) {
        case Db::kCompany:
            return "Company-";
        case Db::kGlobalOptions:
            return "GlobalOptions-";
        case Db::kOptions:
            return "Options-";
        case Db::kEmployee:
            return "Employee-";
        case Db::kMultiplier:
            return "Multiplier-";
        case Db::kDivisions:
            return "Divisions-";
        case Db::kCustomers:
            return "Customers-";
        case Db::kProjects:
            return "Projects-";
        case Db::kActivities:
            return "Activities-";
        case Db::kEntries:
            return "Entries-";
        case Db::kHoursSummary:
            return "HoursSummary-";
    }
    // Reached only for a value outside the listed enumerators, giving an empty prefix.
    return {};
}

bool IsGlobal(Db db) {
    return db == Db::kCompany || db == Db::kGlobalOptions;
}

bool IsSafeCompanyCode(std::string_view company) {
    if (company == "." || company == "..") return false;
    // The length 3 is given so that the NUL is part of the searched set; a view built from the
    // literal alone would stop before it.
    return company.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> DatabaseName(Db db, std::string_view company) {
    std::string name;
    // A global name ignores the company, so its code is not checked. For example, kEntries with
    // company "01" gives "01Entries-Hrvl", while kCompany gives "Company-Hrvl" for any company.
    if (!IsGlobal(db)) {
        if (!IsSafeCompanyCode(company)) return std::nullopt;
        name = company;
    }
    name += Prefix(db);
    name += kCreatorCode;
    return name;
}

}  // namespace horavel::store
