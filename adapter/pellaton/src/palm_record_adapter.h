#pragma once
// clsPalmRecordAdapter: one handheld record database during a HotSync, record by record, as
// delimited text. Records are packed and unpacked here by the schema the database keeps in its
// application info block; the handheld itself is reached through the Sync Suite.

#include <cstdint>
#include <optional>
#include <string>

#include "adapter_state.h"
#include "horavel/codec/schema.h"
#include "horavel/com/class_builder.h"
#include "horavel/syncsuite/record_database.h"

namespace horavel::pellaton {

class clsPalmRecordAdapter final : public com::Dispatch<clsPalmRecordAdapter>, public AdapterState {
  public:
    static void Describe(com::ClassBuilder<clsPalmRecordAdapter>& c);

    int32_t OpenDatabase();
    int32_t CloseDatabase();
    int32_t CreateDatabase(std::string& strDataDefinition, bool& usesKey);
    int32_t DeleteDatabase();
    std::string Read();
    std::string ReadNext();
    std::string ReadByIndex(int32_t& lngIndex);
    std::string ReadByKey(int32_t& lngUniqueID, std::string& strKey);
    std::string ReadNextModified();
    int32_t WriteRecord(std::string& strData, com::Variant& lngUniqueID);
    int32_t DeleteByIndex(int32_t& lngIndex);
    int32_t DeleteByKey(int32_t& lngUniqueID, std::string& strKey);
    com::Variant SetDatabaseInfo(std::string& strCreatorID, std::string& strTypeId,
                                 std::string& strDbName, int32_t& lngCardNo);
    std::string GetUserName();
    int16_t ClearSortInfoBlock();
    int32_t WriteRecordByKey(std::string& strData, com::Variant& lngUniqueID, std::string& strKey);
    std::string GetDBName();
    void LetStrDbName(std::string& value);
    com::Variant AddKey(std::string& strKey);
    void GiveObject(com::Variant& object, std::string& strObject);
    void OpenDatabaseByName(std::string& strDbName, std::string& strAdapter, int32_t& mode,
                            com::Variant& object);

  private:
    std::string gstrCreator;
    std::string gstrType;
    int32_t glngVersion = 0;  // never set
    int32_t glngCardNo = 0;
    std::optional<syncsuite::RecordDatabase> database_;
    std::optional<codec::SchemaBlock> schema_;
    bool sortBlockCleared_ = false;

    syncsuite::RecordDatabase& Database();
    std::string ToText(const codec::Bytes& record) const;
    // Keeps the database just opened or created, with its schema.
    void Opened(syncsuite::RecordDatabase database, codec::SchemaBlock schema);
    // Lets the open database go, with its schema.
    void Dropped();
    int32_t WriteText(const std::string& text, com::Variant& lngUniqueID);
    // The next record, or the next marked modified, as ReadNext and ReadNextModified give it.
    std::string ReadSequential(bool modifiedOnly);
};

}  // namespace horavel::pellaton
