/*
 * Gives late-bound callers one creatable object that opens, creates and deletes handheld databases
 * and hands each opened one back inside an adapter object. The adapter ProgID a caller passes is
 * compared, without regard to case, against the two adapter classes' own descriptors, and that
 * choice fixes both the kind of database and the adapter type. Failures from the syncsuite layer
 * arrive as Results or Statuses, and ValueOrRaise or RaiseIfFailed turn them into raised errors,
 * so each call either returns an attached adapter or throws.
 */
#include "database_manager.h"

#include "horavel/com/class_descriptor.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/device_layout.h"
#include "raise.h"
#include "record_adapter.h"
#include "resource_adapter.h"

namespace horavel::syncsuite::com_face {
namespace {

// Which adapter the caller asked for.
DatabaseKind AdapterKind(const std::string& progid) {
    // Both sides are lowercased, so "pddirect.pdrecordadapter" selects records. Raise never
    // returns, so no value is needed after it.
    const std::string asked = com::LowerCase(progid);
    if (asked == com::LowerCase(PDRecordAdapter::Descriptor().progid()))
        return DatabaseKind::kRecords;
    if (asked == com::LowerCase(PDResourceAdapter::Descriptor().progid()))
        return DatabaseKind::kResources;
    Raise(SyncSuiteFailure(kErrorInvalidArgument,
                           "\"" + progid + "\" is not an adapter of the handheld's databases"));
}

com::ObjectRef AdapterFor(RecordDatabase database) {
    // The new adapter takes the database over through Attach, and Share then yields the reference
    // handed back to the caller.
    auto adapter = com::MakeObject<PDRecordAdapter>();
    adapter->Attach(std::move(database));
    return adapter.Share();
}

com::ObjectRef AdapterFor(ResourceDatabase database) {
    auto adapter = com::MakeObject<PDResourceAdapter>();
    adapter->Attach(std::move(database));
    return adapter.Share();
}

}  // namespace

void PDDatabaseManager::Describe(com::ClassBuilder<PDDatabaseManager>& c) {
    c.Creatable("PDDirect.PDDatabaseManager", "{3F6B2C1E-8D47-4A0B-9E52-61C0D7A4B803}")
        .Method("OpenDatabase", &PDDatabaseManager::OpenDatabase,
                {"strName", "strAdapter", "nMode"})
        .Method("CreateDatabase", &PDDatabaseManager::CreateDatabase,
                {"strName", "strAdapter", "strCreator", "strType", "nMode", "nFlags", "nVersion",
                 "nCardNo"})
        .Method("DeleteDatabase", &PDDatabaseManager::DeleteDatabase, {"strName"});
}

com::ObjectRef PDDatabaseManager::OpenDatabase(const std::string& strName,
                                               const std::string& strAdapter, int32_t nMode) {
    // AdapterKind runs first, so an unknown adapter ProgID raises before any database is opened.
    // It returns only these two kinds, so the other branch means resources.
    if (AdapterKind(strAdapter) == DatabaseKind::kRecords)
        return AdapterFor(ValueOrRaise(OpenRecordDatabase(strName, nMode)));
    return AdapterFor(ValueOrRaise(OpenResourceDatabase(strName, nMode)));
}

com::ObjectRef PDDatabaseManager::CreateDatabase(
    const std::string& strName, const std::string& strAdapter, const std::string& strCreator,
    const std::string& strType, int32_t nMode, int32_t nFlags, int32_t nVersion, int32_t nCardNo) {
    // nMode is not part of NewDatabase and goes to the create call beside it.
    const NewDatabase database{strName, strCreator, strType, nFlags, nVersion, nCardNo};
    if (AdapterKind(strAdapter) == DatabaseKind::kRecords)
        return AdapterFor(ValueOrRaise(CreateRecordDatabase(database, nMode)));
    return AdapterFor(ValueOrRaise(CreateResourceDatabase(database, nMode)));
}

void PDDatabaseManager::DeleteDatabase(const std::string& strName) {
    // The name is qualified so the call reaches the syncsuite function rather than this member,
    // which an unqualified name inside the class would find.
    RaiseIfFailed(syncsuite::DeleteDatabase(strName));
}

}  // namespace horavel::syncsuite::com_face
