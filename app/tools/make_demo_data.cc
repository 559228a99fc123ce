// horavel_demo_data FOLDER: writes two demo companies into FOLDER as a synchronisation would
// leave them -- company list, options, employee, divisions, multipliers, customers, projects,
// activities -- plus a few weeks of entries, so that the program has something to show.

#include <cstdio>
#include <filesystem>

#include "store/fixtures/company_writer.h"

namespace {

using horavel::codec::Currency;
using horavel::codec::DateTime;
using horavel::store::EntryRecord;
using horavel::store::fixtures::CompanyData;

Currency Money(double value) {
    return {static_cast<int64_t>(value * 10000 + 0.5)};
}

// Every entry falls in March 2024, on `day` of the month; `rate` is a decimal that Money converts
// to ticks.
EntryRecord Entry(const char* customer, const char* project, const char* activity, int day,
                  double hours, double rate, const char* status, const char* option,
                  const char* description) {
    EntryRecord e;
    e.Customer_Number = customer;
    e.Project_Number = project;
    e.Activity_Number = activity;
    e.Date = DateTime::FromCivil(2024, 3, day);
    e.Billing_Status = status;
    // The chained assignment sets all three flags to "N".
    e.On_Hold = e.Rate_Overridden = e.Reimburse = "N";
    e.Billing_Option = option;
    e.Hours = Money(hours);
    // Only billing status "1" keeps its rate; any other status gets a zero rate, and so a zero
    // amount, e.g. the status "2" warranty inspection.
    e.Rate = Money(std::string(status) == "1" ? rate : 0);
    // Hours and Rate both carry the tick scale, so dividing their product once by kScale leaves
    // the amount at that same scale; the integer division truncates any remainder.
    e.Amount = {e.Hours.ticks * e.Rate.ticks / Currency::kScale};
    e.Multiplier_Factor = Money(1);
    e.Description = description;
    return e;
}

CompanyData Abbott() {
    CompanyData c;
    c.code = "ABC";
    c.name = "Abbott Engineering Ltd.";
    c.options = horavel::store::fixtures::TypicalOptions();
    // The same employee name appears in both companies, under a different number and rate in each.
    c.employee = {"014", "Marta Kovalenko", "Y", "N", "N", "3", Money(95)};
    c.divisions = {{"01", Money(120)}, {"02", Money(110)}};
    c.multipliers = {
        {"01", "Standard", Money(1)}, {"02", "Overtime", Money(1.5)}, {"03", "Weekend", Money(2)}};
    c.customers = {{"01HARBOR", "Harbor Logistics", "01", "N", Money(135)},
                   {"01MERIDN", "Meridian Foods", "01", "N", Money(125)},
                   {"02STGEOR", "St. George Hospital", "02", "Y", Money(0)},
                   {"02TALLIS", "Tallis & Brook Architects", "02", "N", Money(140)}};
    c.projects = {{"01HARBOR", "CRANE-24", "Crane control upgrade", Money(150)},
                  {"01HARBOR", "YARD-SAF", "Yard safety review", Money(135)},
                  {"01MERIDN", "LINE-3", "Packaging line 3 commissioning", Money(130)},
                  {"02TALLIS", "MUSEUM", "Museum annex structure", Money(145)}};
    c.activities = {{"DESIGN", "Design work", "N", "N", "1", Money(130)},
                    {"SITE", "Site visit", "N", "N", "1", Money(120)},
                    {"MEET", "Client meeting", "N", "N", "1", Money(110)},
                    {"ADMIN", "Internal admin", "N", "Y", "3", Money(0)},
                    {"MILES", "Mileage (km)", "Y", "N", "1", Money(0.58)},
                    {"MEALS", "Meals", "Y", "N", "1", Money(1)}};
    c.entries = {
        Entry("01HARBOR", "CRANE-24", "DESIGN", 4, 6.5, 150, "1", "5", "PLC logic for hoist 2"),
        Entry("01HARBOR", "CRANE-24", "SITE", 5, 4, 120, "1", "6", "Commissioning, quay 4"),
        Entry("01HARBOR", "", "MILES", 5, 86, 0.58, "1", "0", "Depot to harbour and back"),
        Entry("01MERIDN", "LINE-3", "MEET", 6, 1.5, 110, "1", "4", "Weekly progress call"),
        Entry("01MERIDN", "LINE-3", "DESIGN", 7, 7.25, 130, "1", "5", "Conveyor interlocks"),
        Entry("02STGEOR", "", "SITE", 8, 2, 0, "2", "0", "Warranty inspection, boiler room"),
        Entry("01MERIDN", "", "MEALS", 8, 1, 23.4, "1", "0", "Lunch with plant manager"),
        Entry("02TALLIS", "MUSEUM", "DESIGN", 11, 5.75, 145, "1", "5", "Load paths, east wing"),
        Entry("01HARBOR", "YARD-SAF", "SITE", 12, 3, 135, "1", "5", "Walkdown with HSE lead"),
        Entry("01HARBOR", "OLDJOB", "DESIGN", 12, 1, 120, "1", "4", "Drawing archive search"),
        Entry("", "", "ADMIN", 13, 1.5, 0, "3", "0", "Timesheets and expenses"),
        Entry("02TALLIS", "MUSEUM", "MEET", 14, 2, 110, "1", "6", "Design review"),
    };
    return c;
}

CompanyData Tallis() {
    CompanyData c;
    c.code = "TBC";
    c.name = "Tallis Building Consultants";
    c.options = horavel::store::fixtures::TypicalOptions();
    // Replaces four of the typical option fields with this company's own wording, so the two
    // companies differ in those fields.
    c.options.fields[7] = "Consultant";
    c.options.fields[8] = "Client";
    c.options.fields[9] = "Job";
    c.options.fields[10] = "Task";
    c.employee = {"203", "Marta Kovalenko", "N", "N", "N", "1", Money(80)};
    c.divisions = {{"01", Money(100)}};
    c.multipliers = {{"01", "Standard", Money(1)}};
    c.customers = {{"01CITY", "City of Northbridge", "01", "N", Money(100)},
                   {"01QUAY", "Quayside Housing Trust", "01", "N", Money(95)}};
    c.projects = {{"01CITY", "LIB-REFIT", "Library refit survey", Money(105)},
                  {"01QUAY", "BLOCK-C", "Block C cladding check", Money(95)}};
    c.activities = {{"SURVEY", "Survey", "N", "N", "1", Money(100)},
                    {"REPORT", "Report writing", "N", "N", "1", Money(90)},
                    {"PARK", "Parking", "Y", "N", "1", Money(1)}};
    c.entries = {
        Entry("01CITY", "LIB-REFIT", "SURVEY", 4, 5, 105, "1", "5", "Roof and plant room"),
        Entry("01CITY", "LIB-REFIT", "REPORT", 6, 3.5, 90, "1", "5", "Condition report draft"),
        Entry("01CITY", "", "PARK", 4, 1, 12, "1", "0", "Civic centre car park"),
        Entry("01QUAY", "BLOCK-C", "SURVEY", 13, 6, 95, "1", "5", "Facade sampling, floors 2-6"),
    };
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, which keeps it apart from a failed write, which exits with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        auto& store = horavel::store::RecordStore::Instance();
        // Both companies are fully built before anything touches the folder.
        const std::vector<CompanyData> companies = {Abbott(), Tallis()};
        for (const auto& c : companies) {
            // Entries are the user's own: a fresh demo folder starts with these, not more.
            store.DeleteDatabase(folder + "/" + c.code + "Entries-Hrvl", 0, 0);
        }
        // The company list is written once with both companies, before either company's own data.
        horavel::store::fixtures::WriteCompanyList(store, folder, companies);
        for (const auto& c : companies) horavel::store::fixtures::WriteCompany(store, folder, c);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "horavel_demo_data: %s\n", e.what());
        return 1;
    }
    // Printed only after every database has been written without an exception.
    std::printf("demo data written to %s\n", folder.c_str());
    return 0;
}
