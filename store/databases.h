#pragma once
// The desktop program's databases: the open-handle table, the current company, and the
// operations that open, create, read, write and close them in the program's order.
//
// Handles opened here are synced: a saved entry is on stable storage when the save returns.
// Store errors are not caught here; they reach the caller's error handler.

#include <array>
#include <string>

#include "store/catalogue.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/reference.h"

namespace horavel::store {

class Databases {
  public:
    Databases(RecordStore& store, std::string dataFolder);
    // Closes whatever is still open, the global databases too.
    ~Databases();
    Databases(const Databases&) = delete;
    Databases& operator=(const Databases&) = delete;

    RecordStore& store() { return store_; }
    const std::string& dataFolder() const { return dataFolder_; }

    Handle handle(Db db) const { return handles_[static_cast<int>(db)]; }
    const std::string& currentCompany() const { return currentCompany_; }
    void setCurrentCompany(std::string company) { currentCompany_ = std::move(company); }
    bool companyDatabasesOpen() const { return companyDatabasesOpen_; }

    bool SyncInProgress = false;
    bool DeletingDatabases = false;

    // Full path of a database for the current company (or of a global one); nothing for a
    // company code that would leave the data folder.
    std::optional<std::string> PathOf(Db db) const { return PathOf(db, currentCompany_); }
    std::optional<std::string> PathOf(Db db, std::string_view company) const;

    // Opens the database into the handle table; 0 when it is missing, cannot be opened or has
    // no name.
    Handle Open(Db db);
    // Closes the database's handle (nothing for 0) and stores 0 into the table.
    void Close(Db db);
    // Creates the database with type "DATA", creator "Hrvl" and its table, then closes it.
    // False when the name is refused; a database whose table is refused is removed again.
    bool CreateGlobalOptions();
    bool CreateEntries();
    // Deletes a database file through the store; false when it is refused or was not there.
    bool Delete(Db db, std::string_view company);

    // Reading and writing the current record of the program's own databases. Update and Add
    // are true only when the record was committed. An entry dated outside what the database
    // can hold (kFirstStorableDate..kLastStorableDate) throws StoreError 6 saying so, and
    // nothing is written.
    bool ReadGlobalOptions(GlobalOptionsRecord& record);
    bool WriteGlobalOptions(const GlobalOptionsRecord& record);
    bool UpdateGlobalOptions(const GlobalOptionsRecord& record);
    bool AddGlobalOptions(const GlobalOptionsRecord& record);
    bool ReadEntry(EntryRecord& record);
    bool WriteEntry(const EntryRecord& record);
    bool UpdateEntry(const EntryRecord& record);
    bool AddEntry(const EntryRecord& record);

    // Start-up open: true when the program can work (company list, global options and the
    // current company's databases all open); the company databases are closed again then.
    bool StartupOpen();
    // Opens the current company's seven reference databases and, only when all opened, its
    // entries database (created when missing); then loads the options. The previous
    // company's options and employee are gone either way.
    bool OpenCompanyDatabases();
    // Closes every per-company database; the two global ones only while a synchronisation
    // runs or all databases are being deleted.
    void CloseAll();
    // Stores the current company as `Last_Company` when the global options are open.
    void SaveLastCompany();
    void LoadOptions();
    void LoadEmployee();

    const OptionSettings& options() const { return options_; }
    const EmployeeSettings& employee() const { return employee_; }

    // The company codes of the company list, in its order (empty when it is not open).
    std::vector<std::string> CompanyCodes();
    // The name of the company with this code; empty when the list holds no such company.
    std::string CompanyName(std::string_view code);
    // `Last_Company` of the global options record; empty when there is none.
    std::string LastCompany();

  private:
    Handle& slot(Db db) { return handles_[static_cast<int>(db)]; }
    bool CreateDatabase(Db db, std::string_view definition);
    bool UpdateCurrent(Db db, const RecordStruct& fields);
    bool AddNew(Db db, const RecordStruct& fields);
    void StoreLastCompany();

    RecordStore& store_;
    std::string dataFolder_;
    std::array<Handle, kDatabaseCount> handles_{};
    std::string currentCompany_;
    bool companyDatabasesOpen_ = false;
    OptionSettings options_;
    EmployeeSettings employee_;
};

}  // namespace horavel::store
