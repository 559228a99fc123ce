/*
 * Writes the option settings into the first record of the Options database and reloads the
 * program's copy. It opens and closes the database only when it was not already open, so a
 * caller's handle survives.
 */
#include "store/options_record.h"

namespace horavel::store {
namespace {

void WriteFirstRecord(RecordStore& store, Handle h, const OptionSettings& options) {
    const int32_t count = store.FieldCount(h);
    const int32_t needed = static_cast<int32_t>(options.fields.size());
    // Refused before any edit begins; a table with more fields keeps the extra ones as they were.
    if (count < needed) {
        throw StoreError(9, "The options database has " + std::to_string(count) + " fields; " +
                                std::to_string(needed) + " are needed");
    }
    store.MoveFirst(h);
    // An empty database gets its first record added; otherwise the first record in file order is
    // edited.
    const bool begun = store.AtEnd(h) ? store.AddRecord(h) : store.EditRecord(h);
    if (!begun) throw StoreError(3020, "The options record cannot be edited");
    for (int32_t i = 0; i < needed; ++i) {
        if (!store.SetField(h, i, options.fields[i])) {
            throw StoreError(3020, "The options record refused field " + std::to_string(i + 1));
        }
    }
    if (!store.UpdateRecord(h)) throw StoreError(3020, "The options record was not stored");
}

}  // namespace

void WriteOptions(Databases& databases, const OptionSettings& options) {
    const bool wasOpen = databases.handle(Db::kOptions) != 0;
    if (!wasOpen && databases.Open(Db::kOptions) == 0) {
        throw StoreError(3044, "The options database cannot be opened");
    }
    try {
        WriteFirstRecord(databases.store(), databases.handle(Db::kOptions), options);
        // Reloaded inside the try, so a failed reload also closes a database opened here.
        databases.LoadOptions();
    } catch (...) {
        if (!wasOpen) databases.Close(Db::kOptions);
        throw;
    }
    if (!wasOpen) databases.Close(Db::kOptions);
}

}  // namespace horavel::store
