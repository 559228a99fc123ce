/*
 * Works out whether any company in the company database has records in its entries database, and
 * stores the answer as Y or N in the global options record. RecordEntriesExist opens the company
 * database, walks it company by company, closes it, then writes the global options record, adding
 * the record when that database is empty. Any exception along the way closes both databases, tells
 * the user and returns false instead of passing the exception on.
 */
#include "sync/entries_exist.h"

namespace horavel::sync {
namespace {

using store::Db;
using store::Handle;
using store::RecordStore;

// Mode and options as the catalogue opens every database.
constexpr int32_t kOpenMode = 1;
constexpr int32_t kOpenOptions = 3;

class OpenDatabase {
  public:
    OpenDatabase(RecordStore& store, const std::string& path)
        : store_(store), handle_(store.Open(kOpenMode, path, 0, 0, 0, 0, kOpenOptions)) {}
    ~OpenDatabase() {
        if (handle_ == 0) return;
        try {
            store_.Close(handle_);
        } catch (const store::StoreError&) {
            // Only a count was read; there is nothing to lose.
        }
    }
    OpenDatabase(const OpenDatabase&) = delete;
    OpenDatabase& operator=(const OpenDatabase&) = delete;
    Handle handle() const { return handle_; }

  private:
    RecordStore& store_;
    Handle handle_;
};

bool CompanyHasEntries(store::Databases& databases, const std::string& company) {
    const auto path = databases.PathOf(Db::kEntries, company);
    // A company whose entries database has no path counts as having no entries.
    if (!path) return false;
    OpenDatabase entries(databases.store(), *path);
    // A failed open also counts as no entries, not as an error.
    return entries.handle() != 0 && databases.store().RecordCount(entries.handle()) != 0;
}

bool AnyCompanyHasEntries(store::Databases& databases) {
    RecordStore& store = databases.store();
    const Handle companies = databases.handle(Db::kCompany);
    // Returns at the first company with entries, so the companies after it are never opened.
    for (store.MoveFirst(companies); !store.AtEnd(companies); store.MoveNext(companies)) {
        if (CompanyHasEntries(databases, store::CompanyRow::Read(store, companies).code)) {
            return true;
        }
    }
    return false;
}

void StoreEntriesExist(store::Databases& databases, bool entriesExist) {
    const Handle h = databases.Open(Db::kGlobalOptions);
    if (h == 0) throw store::StoreError(3044, "The global options database cannot be opened");
    RecordStore& store = databases.store();
    store::GlobalOptionsRecord record;
    store.MoveFirst(h);
    // An empty database gets a new record added; otherwise the existing record is read first, so
    // its other fields are written back unchanged.
    const bool empty = store.AtEnd(h);
    if (!empty && !databases.ReadGlobalOptions(record)) {
        throw store::StoreError(3021, "The global options record cannot be read");
    }
    record.Entries_Exist = entriesExist ? "Y" : "N";
    const bool written =
        empty ? databases.AddGlobalOptions(record) : databases.UpdateGlobalOptions(record);
    if (!written) throw store::StoreError(3027, "The global options record cannot be written");
}

void CloseQuietly(store::Databases& databases, Db db) {
    try {
        databases.Close(db);
    } catch (const store::StoreError&) {
    }
}

}  // namespace

bool RecordEntriesExist(store::Databases& databases, SyncMessages& messages) {
    try {
        // When the company database cannot be opened there is nothing to count, and true is
        // returned without writing anything.
        if (databases.Open(Db::kCompany) == 0) return true;
        const bool entriesExist = AnyCompanyHasEntries(databases);
        databases.Close(Db::kCompany);
        StoreEntriesExist(databases, entriesExist);
        databases.Close(Db::kGlobalOptions);
        return true;
    } catch (const std::exception&) {
        // Both databases are closed whichever step threw; errors from closing are ignored so that
        // the message is still shown.
        CloseQuietly(databases, Db::kCompany);
        CloseQuietly(databases, Db::kGlobalOptions);
        messages.Tell(kEntriesUnknownMessage, SyncMessages::Icon::kExclamation);
        return false;
    }
}

}  // namespace horavel::sync
