#pragma once
// PDDirect.PDRecordAdapter: an open record database for late-bound callers. The database
// manager hands these out; one created by its ProgID has no database and raises
// kErrorNoDatabase from every member.
//
// Members (outputs are optional by-reference Variants and receive Longs):
//   ReadByIndex(nIndex, [vUniqueId], [vCategory], [vAttributes]) -> Byte()
//   ReadByUniqueId(nUniqueId, [vIndex], [vCategory], [vAttributes]) -> Byte()
//   ReadNext([vIndex], [vUniqueId], [vCategory], [vAttributes]) -> Byte(), Empty at the end
//   ReadNextModified(same) -> Byte(), Empty at the end
//   WriteRecord(nUniqueId by reference, nCategory, nAttributes, vData)
//   RemoveRecord(nUniqueId)
//   RemoveSet(nAttributes, nCategory)  the records of a category (255: of every category) that
//                                      hold the attribute bits (0: whatever they hold)
//   ResetModifiedFlags()
//   ReadAppInfoBlock() -> Byte();  WriteAppInfoBlock(vBlock)
//   ReadSortInfoBlock() -> Byte(); WriteSortInfoBlock(vBlock)   (Empty or Byte(); Empty
//                                                                removes the block)
//   ResetIterator(); RecordCount -> Long; EOF -> Boolean; DatabaseName -> String

#include <optional>

#include "horavel/com/class_builder.h"
#include "horavel/syncsuite/record_database.h"

namespace horavel::syncsuite::com_face {

class PDRecordAdapter final : public com::Dispatch<PDRecordAdapter> {
  public:
    static void Describe(com::ClassBuilder<PDRecordAdapter>& c);

    void Attach(RecordDatabase database) { database_.emplace(std::move(database)); }

    com::Bytes ReadByIndex(int32_t nIndex, com::Variant& vUniqueId, com::Variant& vCategory,
                           com::Variant& vAttributes);
    com::Bytes ReadByUniqueId(int32_t nUniqueId, com::Variant& vIndex, com::Variant& vCategory,
                              com::Variant& vAttributes);
    com::Variant ReadNext(com::Variant& vIndex, com::Variant& vUniqueId, com::Variant& vCategory,
                          com::Variant& vAttributes);
    com::Variant ReadNextModified(com::Variant& vIndex, com::Variant& vUniqueId,
                                  com::Variant& vCategory, com::Variant& vAttributes);
    void WriteRecord(int32_t& nUniqueId, int32_t nCategory, int32_t nAttributes,
                     const com::Variant& vData);
    void RemoveRecord(int32_t nUniqueId);
    void RemoveSet(int32_t nAttributes, int32_t nCategory);
    void ResetModifiedFlags();
    com::Bytes ReadAppInfoBlock();
    void WriteAppInfoBlock(const com::Variant& vBlock);
    com::Bytes ReadSortInfoBlock();
    void WriteSortInfoBlock(const com::Variant& vBlock);
    void ResetIterator();
    int32_t RecordCount();
    bool EndOfFile();
    std::string DatabaseName();

  private:
    RecordDatabase& Database();
    com::Variant Sequential(const Result<std::optional<Record>>& next, com::Variant& vIndex,
                            com::Variant& vUniqueId, com::Variant& vCategory,
                            com::Variant& vAttributes);

    std::optional<RecordDatabase> database_;
};

}  // namespace horavel::syncsuite::com_face
