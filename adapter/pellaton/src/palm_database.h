#pragma once
// clsPalmDatabase: the record adapter's members over the desktop program's databases, for the
// accounting system's sync program. It cuts and joins the delimited record text and moves
// field values one by one through the record store, which keeps each table's definition.
//
// The handle of the open database is held until CloseDatabase, the next open or create, or
// the object's release. Commits use the batched strength: a bulk load survives the process
// being killed and reaches stable storage when the database is closed.

#include <cstdint>
#include <string>
#include <vector>

#include "horavel/com/class_builder.h"
#include "horavel/handheld/adapter_state.h"
#include "store/record_store.h"

namespace horavel::pellaton {

using handheld::AdapterState;
using handheld::Check;
using handheld::DescribeAdapterState;
using handheld::GuardedLong;
using handheld::GuardedText;
using handheld::kLibrarySource;
using handheld::Raise;
using handheld::Unguarded;

class clsPalmDatabase final : public com::Dispatch<clsPalmDatabase>, public AdapterState {
  public:
    static void Describe(com::ClassBuilder<clsPalmDatabase>& c);

    clsPalmDatabase();
    ~clsPalmDatabase() override;

    int32_t OpenDatabase();
    int32_t CloseDatabase();
    int32_t CreateDatabase(std::string& strDataDefinition, bool& usesKey);
    int32_t DeleteDatabase();
    std::string Read();
    std::string ReadNext();
    std::string ReadByIndex(int32_t& lngIndex);
    std::string ReadByKey(int32_t& lngUniqueID, std::string& strKey);
    std::string ReadNextModified();
    int32_t WriteRecord(std::string& strData, com::Variant& lngUniqueID, std::string& strKey);
    int32_t DeleteByIndex(int32_t& lngIndex);
    int32_t DeleteByKey(int32_t& lngUniqueID, std::string& strKey);
    com::Variant SetDatabaseInfo(std::string& strCreatorID, std::string& strTypeId,
                                 std::string& strDbName);

  private:
    store::RecordStore& store_;
    store::Handle handle_ = 0;
    std::string openName_;  // gStrDatabaseName when the open database was opened or created
    std::string creator_;
    std::string type_;
    std::vector<int32_t> fieldTypes_;  // per field: 5, 9, 7, or 0 for types carried as ""
    // Room reserved for a record's text: the length of the last one.
    size_t lastTextSize_ = 0;
    // The character of code separatorCode_ that joins a record's pieces.
    std::string separator_;
    uint8_t separatorCode_ = 0;

    void CloseHandle();
    // Closes and deletes the database just created, when its table could not be made.
    void DiscardCreated();
    // The open handle, or 1501 "A database has not been assigned".
    store::Handle OpenHandle() const;
    store::Handle OpenHandleForSequentialRead();
    std::string CurrentRecordText();
    // Sets the fields of the record being added or edited; 0 or the first failure's number.
    int32_t SetFieldsFromText(std::string_view text);
    // Takes up a database just opened or created: batched commits, its field types, a new
    // sequential read.
    void Opened();
    // The number of a failure the store reported by its result: its last status, else -1.
    int32_t StoreFailure();
};

}  // namespace horavel::pellaton
