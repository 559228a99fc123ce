#pragma once
// Companies in a record store in memory, as a synchronisation leaves them.

#include "store/databases.h"
#include "store/fixtures/company_writer.h"
#include "store/testing/memory_record_store.h"

namespace horavel::sync::testing {

inline store::fixtures::CompanyData Company(std::string code, int entries) {
    store::fixtures::CompanyData c;
    c.code = std::move(code);
    c.name = c.code + " Ltd";
    c.options = store::fixtures::TypicalOptions();
    c.employee = {"007", "Dana Whitcombe", "Y", "N", "N", "3", {950000}};
    for (int i = 0; i < entries; ++i) {
        store::EntryRecord e;
        e.Customer_Number = "01ACME";
        e.Date = codec::DateTime::FromCivil(2024, 3, 11 + i % 5);
        e.Description = "entry " + std::to_string(i);
        c.entries.push_back(e);
    }
    return c;
}

// Writes the companies and runs start-up over them, so that the global options exist; then
// closes everything as the Sync button does before the launch.
inline void WriteCompanies(store::RecordStore& store, store::Databases& databases,
                           const std::vector<store::fixtures::CompanyData>& companies) {
    store::fixtures::WriteCompanyList(store, databases.dataFolder(), companies);
    for (const auto& c : companies) store::fixtures::WriteCompany(store, databases.dataFolder(), c);
    databases.StartupOpen();
    databases.SyncInProgress = true;
    databases.CloseAll();
}

inline std::string GlobalField(const store::testing::MemoryRecordStore& store,
                               const std::string& folder, int field) {
    const auto& db = store.database(folder + "/GlobalOptions-Hrvl");
    if (db.records.empty()) return "<no record>";
    return std::get<std::string>(db.records.front().fields.at(field));
}

}  // namespace horavel::sync::testing
