#include "store/delete_all.h"

namespace horavel::store {
namespace {

// The store answers false both for a database that is not there, which leaves nothing to do,
// and for one it could not delete because another process holds it open. Only the second is
// a failure: the user must not be told that everything is gone while a database stays.
void DeleteDatabase(Databases& databases, Db db, std::string_view company) {
    if (databases.Delete(db, company)) return;
    const auto path = databases.PathOf(db, company);
    if (path && databases.store().DatabaseExists(*path)) {
        throw StoreError(75, "database in use: " + *path);
    }
}

}  // namespace

bool DeleteAllDatabases(Databases& databases) {
    try {
        databases.CloseAll();
        RecordStore& store = databases.store();
        const Handle companies = databases.Open(Db::kCompany);
        if (companies != 0) {
            for (store.MoveFirst(companies); !store.AtEnd(companies); store.MoveNext(companies)) {
                const std::string code = CompanyRow::Read(store, companies).code;
                for (Db db : kCompanyDeleteOrder) {
                    databases.Close(db);
                    DeleteDatabase(databases, db, code);
                }
            }
        }
        databases.Close(Db::kCompany);
        DeleteDatabase(databases, Db::kCompany, {});
        DeleteDatabase(databases, Db::kGlobalOptions, {});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace horavel::store
