#include "store/delete_all.h"

namespace horavel::store {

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
                    databases.Delete(db, code);
                }
            }
        }
        databases.Close(Db::kCompany);
        databases.Delete(Db::kCompany, {});
        databases.Delete(Db::kGlobalOptions, {});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace horavel::store
