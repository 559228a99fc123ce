/*
 * Looks up one reference record by its full key. Each public method pads its key parts to their
 * stored widths and passes the result to Find, which searches the database's first key and reads a
 * row only on a found status. A project key is the padded customer number followed by the padded
 * project number.
 */
#include "app/rules/reference_finder.h"

namespace horavel::app {

using store::Db;
using store::PadKey;

template <typename Row>
std::optional<Row> ReferenceFinder::Find(Db db, const std::string& key) {
    store::RecordStore& s = databases_.store();
    const store::Handle h = databases_.handle(db);
    // A zero handle means the database is not open, so nothing is searched.
    if (h == 0) return std::nullopt;
    s.FindKey(h, 0, key);
    // Reading only after a found status keeps the row at some other position from being returned
    // as the record.
    if (s.LastStatus(h) != store::kStatusFound) return std::nullopt;
    return Row::Read(s, h);
}

std::optional<store::CustomerRow> ReferenceFinder::Customer(std::string_view number) {
    return Find<store::CustomerRow>(Db::kCustomers, PadKey(number, store::kCustomerKeyWidth));
}

std::optional<store::ProjectRow> ReferenceFinder::Project(std::string_view customer,
                                                          std::string_view project) {
    // Each part is padded on its own, so customer "7" and project "12" become two fixed-width
    // fields joined together, never the text "712".
    return Find<store::ProjectRow>(Db::kProjects, PadKey(customer, store::kCustomerKeyWidth) +
                                                      PadKey(project, store::kProjectKeyWidth));
}

std::optional<store::ActivityRow> ReferenceFinder::Activity(std::string_view number) {
    return Find<store::ActivityRow>(Db::kActivities, PadKey(number, store::kActivityKeyWidth));
}

std::optional<store::DivisionRow> ReferenceFinder::Division(std::string_view code) {
    return Find<store::DivisionRow>(Db::kDivisions, PadKey(code, store::kDivisionKeyWidth));
}

std::optional<store::MultiplierRow> ReferenceFinder::Multiplier(std::string_view code) {
    return Find<store::MultiplierRow>(Db::kMultiplier, PadKey(code, store::kMultiplierKeyWidth));
}

std::optional<store::EmployeeSettings> ReferenceFinder::Employee(std::string_view number) {
    return Find<store::EmployeeSettings>(Db::kEmployee, PadKey(number, store::kEmployeeKeyWidth));
}

}  // namespace horavel::app
