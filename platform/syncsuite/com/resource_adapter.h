#pragma once
// PDDirect.PDResourceAdapter: an open resource database for late-bound callers, handed out by
// the database manager like the record adapter.
//
// Members:
//   ReadResource(strType, nId) -> Byte()
//   WriteResource(strType, nId, vData)      replaces the resource or adds it
//   RemoveResource(strType, nId)
//   ReadByIndex(nIndex, [vType], [vId]) -> Byte()
//   ReadNext([vType], [vId]) -> Byte(), Empty at the end
//   ResetIterator(); ResourceCount -> Long; EOF -> Boolean; DatabaseName -> String

#include <optional>

#include "horavel/com/class_builder.h"
#include "horavel/syncsuite/resource_database.h"

namespace horavel::syncsuite::com_face {

class PDResourceAdapter final : public com::Dispatch<PDResourceAdapter> {
  public:
    static void Describe(com::ClassBuilder<PDResourceAdapter>& c);

    void Attach(ResourceDatabase database) { database_.emplace(std::move(database)); }

    com::Bytes ReadResource(const std::string& strType, int32_t nId);
    void WriteResource(const std::string& strType, int32_t nId, const com::Variant& vData);
    void RemoveResource(const std::string& strType, int32_t nId);
    com::Bytes ReadByIndex(int32_t nIndex, com::Variant& vType, com::Variant& vId);
    com::Variant ReadNext(com::Variant& vType, com::Variant& vId);
    void ResetIterator();
    int32_t ResourceCount();
    bool EndOfFile();
    std::string DatabaseName();

  private:
    ResourceDatabase& Database();

    std::optional<ResourceDatabase> database_;
};

}  // namespace horavel::syncsuite::com_face
