/*
 * Wraps one resource database for late-bound callers in the same way as the record adapter.
 * Describe registers the members, every call goes through Database(), which raises
 * kErrorNoDatabase while nothing is attached, and failures are raised by ValueOrRaise or
 * RaiseIfFailed. Resources are addressed by type string and id, or by position through ReadByIndex
 * and ReadNext. ReadNext walks the database's iterator, which ResetIterator rewinds.
 */
#include "resource_adapter.h"

#include "raise.h"

namespace horavel::syncsuite::com_face {

void PDResourceAdapter::Describe(com::ClassBuilder<PDResourceAdapter>& c) {
    using com::Param;
    c.Creatable("PDDirect.PDResourceAdapter", "{3F6B2C1E-8D47-4A0B-9E52-61C0D7A4B802}")
        .Method("ReadResource", &PDResourceAdapter::ReadResource, {"strType", "nId"})
        .Method("WriteResource", &PDResourceAdapter::WriteResource, {"strType", "nId", "vData"})
        .Method("RemoveResource", &PDResourceAdapter::RemoveResource, {"strType", "nId"})
        .Method("ReadByIndex", &PDResourceAdapter::ReadByIndex,
                {"nIndex", Param::Optional("vType"), Param::Optional("vId")})
        .Method("ReadNext", &PDResourceAdapter::ReadNext,
                {Param::Optional("vType"), Param::Optional("vId")})
        .Method("ResetIterator", &PDResourceAdapter::ResetIterator)
        .Method("ResourceCount", &PDResourceAdapter::ResourceCount)
        .Method("EOF", &PDResourceAdapter::EndOfFile)
        .Method("DatabaseName", &PDResourceAdapter::DatabaseName);
}

ResourceDatabase& PDResourceAdapter::Database() {
    if (!database_) {
        Raise(SyncSuiteFailure(kErrorNoDatabase,
                               "no database is open on this resource adapter: open one through "
                               "PDDirect.PDDatabaseManager"));
    }
    return *database_;
}

com::Bytes PDResourceAdapter::ReadResource(const std::string& strType, int32_t nId) {
    // nId goes to the database as given. A type and id with no resource come back as an error and
    // are raised; the tests expect the same number as for a missing database.
    return ValueOrRaise(Database().Read(strType, nId));
}

void PDResourceAdapter::WriteResource(const std::string& strType, int32_t nId,
                                      const com::Variant& vData) {
    // Empty data is passed on as no bytes, and a non-byte Variant raises a type mismatch before
    // the database is reached.
    const codec::Bytes data = BytesArgument(vData, "resource");
    RaiseIfFailed(Database().Write(strType, nId, data));
}

void PDResourceAdapter::RemoveResource(const std::string& strType, int32_t nId) {
    RaiseIfFailed(Database().Remove(strType, nId));
}

com::Bytes PDResourceAdapter::ReadByIndex(int32_t nIndex, com::Variant& vType, com::Variant& vId) {
    Resource resource = ValueOrRaise(Database().ReadByIndex(nIndex));
    vType = com::Variant(resource.type);
    // The id is narrowed to int32_t for the Long the caller receives.
    vId = com::Variant(static_cast<int32_t>(resource.id));
    return std::move(resource.data);
}

com::Variant PDResourceAdapter::ReadNext(com::Variant& vType, com::Variant& vId) {
    auto next = ValueOrRaise(Database().ReadNext());
    // At the end, ReadNext yields Empty and leaves vType and vId untouched, which is why it
    // returns a Variant rather than Bytes.
    if (!next) return com::Variant();
    vType = com::Variant(next->type);
    vId = com::Variant(static_cast<int32_t>(next->id));
    return com::Variant(next->data);
}

void PDResourceAdapter::ResetIterator() {
    Database().ResetIterator();
}

int32_t PDResourceAdapter::ResourceCount() {
    return ValueOrRaise(Database().ResourceCount());
}

bool PDResourceAdapter::EndOfFile() {
    return Database().AtEnd();
}

std::string PDResourceAdapter::DatabaseName() {
    return ValueOrRaise(Database().Info()).name;
}

}  // namespace horavel::syncsuite::com_face
