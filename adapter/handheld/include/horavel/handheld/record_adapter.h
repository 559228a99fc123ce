#pragma once
// The handheld record adapter: one record database during a HotSync, record by record, as
// delimited text. Records are packed and unpacked here by the schema the database keeps in its
// application info block; the handheld itself is reached through the Sync Suite. Each adapter
// library's clsPalmRecordAdapter is this class with the library's flavour of the conversions,
// declared for late binding by the library.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "horavel/codec/field_types.h"
#include "horavel/codec/schema.h"
#include "horavel/com/class_builder.h"
#include "horavel/handheld/adapter_state.h"
#include "horavel/syncsuite/record_database.h"

namespace horavel::handheld {

class RecordAdapter : public AdapterState {
  public:
    explicit RecordAdapter(codec::Flavour flavour) : flavour_(flavour) {}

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

  protected:
    // Opens gStrDatabaseName. Without a schema no block is read and each record is read as
    // `plainFields` 0-terminated strings.
    int32_t OpenWith(bool usesSchema, int16_t plainFields);
    syncsuite::RecordDatabase& Database();
    std::string ToText(const codec::Bytes& record);

    std::string gstrCreator;
    std::string gstrType;
    int32_t glngVersion = 0;  // never set
    int32_t glngCardNo = 0;
    std::optional<syncsuite::RecordDatabase> database_;
    std::optional<codec::SchemaBlock> schema_;
    bool sortBlockCleared_ = false;

  private:
    codec::Flavour flavour_;
    bool usesSchema_ = true;
    int16_t plainFields_ = 0;
    size_t lastTextSize_ = 0;  // a text is reserved at the size of the one before

    // Keeps the database just opened or created, with its schema.
    void Opened(syncsuite::RecordDatabase database, codec::SchemaBlock schema);
    // Lets the open database go, with its schema.
    void Dropped();
    // The schema records are written by; 1509 "No Data Definition" for a database opened
    // without one.
    const codec::SchemaBlock& WritingSchema();
    int32_t WriteText(const std::string& text, com::Variant& lngUniqueID);
    // The next record, or the next marked modified, as ReadNext and ReadNextModified give it.
    std::string ReadSequential(bool modifiedOnly);
};

// A trapped error's number, with the Sync Suite's "not found" replaced by `notFound`.
int32_t TrappedNumber(const com::Error& error, int32_t notFound);
// "error:" and the number, with a leading space when it is not negative.
std::string ErrorText(int32_t number);
// An error number as an Integer result. The Sync Suite's "not found" becomes the class's own
// number; its other numbers, which an Integer cannot hold, give their low 16 bits, the code
// that tells them apart (0x80042001 gives 8193, never 1 or -1, which are answers). Any other
// number too large for an Integer is an Overflow (6).
int16_t IntegerNumber(int32_t number);

// A member of RecordAdapter as a member of the class T that declares it for late binding.
template <typename T, typename R, typename... A>
constexpr auto Own(R (RecordAdapter::*fn)(A...)) {
    return static_cast<R (T::*)(A...)>(fn);
}

// The members from CloseDatabase to GetUserName, in interface order.
template <typename T>
void DescribeCursorMembers(com::ClassBuilder<T>& c) {
    c.Method("CloseDatabase", Own<T>(&T::CloseDatabase), {})
        .Method("CreateDatabase", Own<T>(&T::CreateDatabase),
                {"strDataDefinition", com::Param("usesKey", false)})
        .Method("DeleteDatabase", Own<T>(&T::DeleteDatabase), {})
        .Method("Read", Own<T>(&T::Read), {})
        .Method("ReadNext", Own<T>(&T::ReadNext), {})
        .Method("ReadByIndex", Own<T>(&T::ReadByIndex), {"lngIndex"})
        .Method("ReadByKey", Own<T>(&T::ReadByKey), {"lngUniqueID", "strKey"})
        .Method("ReadNextModified", Own<T>(&T::ReadNextModified), {})
        .Method("WriteRecord", Own<T>(&T::WriteRecord), {"strData", "lngUniqueID"})
        .Method("DeleteByIndex", Own<T>(&T::DeleteByIndex), {"lngIndex"})
        .Method("DeleteByKey", Own<T>(&T::DeleteByKey), {"lngUniqueID", "strKey"})
        .Method("SetDatabaseInfo", Own<T>(&T::SetDatabaseInfo),
                {"strCreatorID", "strTypeId", "strDbName", "lngCardNo"})
        .Method("GetUserName", Own<T>(&T::GetUserName), {});
}

// The members from ClearSortInfoBlock to OpenDatabaseByName, in interface order.
template <typename T>
void DescribeUtilityMembers(com::ClassBuilder<T>& c) {
    c.Method("ClearSortInfoBlock", Own<T>(&T::ClearSortInfoBlock), {})
        .Method("WriteRecordByKey", Own<T>(&T::WriteRecordByKey),
                {"strData", "lngUniqueID", "strKey"})
        .Method("GetDBName", Own<T>(&T::GetDBName), {})
        .Method("LetStrDbName", Own<T>(&T::LetStrDbName), {"value"})
        .Method("AddKey", Own<T>(&T::AddKey), {"strKey"})
        .Method("GiveObject", Own<T>(&T::GiveObject), {"object", "strObject"})
        .Method("OpenDatabaseByName", Own<T>(&T::OpenDatabaseByName),
                {"strDbName", "strAdapter", "mode", "object"});
}

}  // namespace horavel::handheld
