/*
 * Wraps one record database for late-bound callers. Describe registers each member under its call
 * name with its parameter names, marking the optional outputs, and every member reaches the
 * database only through Database(), which raises while nothing is attached. Reads copy the
 * record's index, unique id, category and attributes into the caller's by-reference Variants as
 * Longs and return its bytes. The two sequential reads share Sequential and the database's
 * iterator, which ResetIterator rewinds and EndOfFile reports on. Writes first convert Variant
 * bytes and ids with the helpers of raise.h, then call the database and raise any failure it
 * reports.
 */
#include "record_adapter.h"

#include "raise.h"

namespace horavel::syncsuite::com_face {
namespace {

// Narrows to int32_t because callers receive Longs; values used here, such as attributes 0x40 or
// index 1, fit unchanged.
com::Variant Long(int64_t value) {
    return com::Variant(static_cast<int32_t>(value));
}

}  // namespace

void PDRecordAdapter::Describe(com::ClassBuilder<PDRecordAdapter>& c) {
    using com::Param;
    // The names registered here are what callers use. The tests also reach "EOF" as "eof" and read
    // RecordCount with a property get.
    c.Creatable("PDDirect.PDRecordAdapter", "{3F6B2C1E-8D47-4A0B-9E52-61C0D7A4B801}")
        .Method("ReadByIndex", &PDRecordAdapter::ReadByIndex,
                {"nIndex", Param::Optional("vUniqueId"), Param::Optional("vCategory"),
                 Param::Optional("vAttributes")})
        .Method("ReadByUniqueId", &PDRecordAdapter::ReadByUniqueId,
                {"nUniqueId", Param::Optional("vIndex"), Param::Optional("vCategory"),
                 Param::Optional("vAttributes")})
        .Method("ReadNext", &PDRecordAdapter::ReadNext,
                {Param::Optional("vIndex"), Param::Optional("vUniqueId"),
                 Param::Optional("vCategory"), Param::Optional("vAttributes")})
        .Method("ReadNextModified", &PDRecordAdapter::ReadNextModified,
                {Param::Optional("vIndex"), Param::Optional("vUniqueId"),
                 Param::Optional("vCategory"), Param::Optional("vAttributes")})
        .Method("WriteRecord", &PDRecordAdapter::WriteRecord,
                {"nUniqueId", "nCategory", "nAttributes", "vData"})
        .Method("RemoveRecord", &PDRecordAdapter::RemoveRecord, {"nUniqueId"})
        .Method("RemoveSet", &PDRecordAdapter::RemoveSet, {"nAttributes", "nCategory"})
        .Method("ResetModifiedFlags", &PDRecordAdapter::ResetModifiedFlags)
        .Method("ReadAppInfoBlock", &PDRecordAdapter::ReadAppInfoBlock)
        .Method("WriteAppInfoBlock", &PDRecordAdapter::WriteAppInfoBlock, {"vBlock"})
        .Method("ReadSortInfoBlock", &PDRecordAdapter::ReadSortInfoBlock)
        .Method("WriteSortInfoBlock", &PDRecordAdapter::WriteSortInfoBlock, {"vBlock"})
        .Method("ResetIterator", &PDRecordAdapter::ResetIterator)
        .Method("RecordCount", &PDRecordAdapter::RecordCount)
        .Method("EOF", &PDRecordAdapter::EndOfFile)
        .Method("DatabaseName", &PDRecordAdapter::DatabaseName);
}

RecordDatabase& PDRecordAdapter::Database() {
    // An adapter created by its ProgID rather than by the database manager has no database, so
    // each member raises kErrorNoDatabase here instead of touching an empty optional.
    if (!database_) {
        Raise(SyncSuiteFailure(kErrorNoDatabase,
                               "no database is open on this record adapter: open one through "
                               "PDDirect.PDDatabaseManager"));
    }
    return *database_;
}

com::Bytes PDRecordAdapter::ReadByIndex(int32_t nIndex, com::Variant& vUniqueId,
                                        com::Variant& vCategory, com::Variant& vAttributes) {
    // nIndex goes to the database as given; an index that fails comes back as an error and is
    // raised.
    Record record = ValueOrRaise(Database().ReadByIndex(nIndex));
    // The outputs are filled only after the read has succeeded, so a failed read leaves the
    // caller's Variants as they were.
    vUniqueId = Long(record.uniqueId);
    vCategory = Long(record.category);
    vAttributes = Long(record.attributes);
    return std::move(record.data);
}

com::Bytes PDRecordAdapter::ReadByUniqueId(int32_t nUniqueId, com::Variant& vIndex,
                                           com::Variant& vCategory, com::Variant& vAttributes) {
    // A negative id raises before the database is consulted.
    Record record = ValueOrRaise(Database().ReadByUniqueId(UniqueIdArgument(nUniqueId)));
    vIndex = Long(record.index);
    vCategory = Long(record.category);
    vAttributes = Long(record.attributes);
    return std::move(record.data);
}

com::Variant PDRecordAdapter::Sequential(const Result<std::optional<Record>>& next,
                                         com::Variant& vIndex, com::Variant& vUniqueId,
                                         com::Variant& vCategory, com::Variant& vAttributes) {
    // There are three outcomes. An error is raised. An empty optional means the iterator is past
    // the last record, so the caller gets Empty and the outputs stay untouched. A record fills the
    // outputs.
    if (!next) Raise(next.error());
    if (!next.value()) return com::Variant();
    const Record& record = *next.value();
    vIndex = Long(record.index);
    vUniqueId = Long(record.uniqueId);
    vCategory = Long(record.category);
    vAttributes = Long(record.attributes);
    // Returned as a Variant rather than Bytes so that the end can be signalled with Empty.
    return com::Variant(record.data);
}

com::Variant PDRecordAdapter::ReadNext(com::Variant& vIndex, com::Variant& vUniqueId,
                                       com::Variant& vCategory, com::Variant& vAttributes) {
    return Sequential(Database().ReadNext(), vIndex, vUniqueId, vCategory, vAttributes);
}

com::Variant PDRecordAdapter::ReadNextModified(com::Variant& vIndex, com::Variant& vUniqueId,
                                               com::Variant& vCategory, com::Variant& vAttributes) {
    return Sequential(Database().ReadNextModified(), vIndex, vUniqueId, vCategory, vAttributes);
}

void PDRecordAdapter::WriteRecord(int32_t& nUniqueId, int32_t nCategory, int32_t nAttributes,
                                  const com::Variant& vData) {
    // The bytes are checked before the id, so text data raises a type mismatch even when the id is
    // also negative.
    const codec::Bytes data = BytesArgument(vData, "record");
    uint32_t uniqueId = UniqueIdArgument(nUniqueId);
    // Write may change uniqueId. The tests pass 0 or Empty and get a new positive id back, while
    // an existing id rewrites that record.
    RaiseIfFailed(Database().Write(uniqueId, nCategory, nAttributes, data));
    // Copied back into the caller's by-reference argument only after the write has succeeded.
    nUniqueId = static_cast<int32_t>(uniqueId);
}

void PDRecordAdapter::RemoveRecord(int32_t nUniqueId) {
    RaiseIfFailed(Database().Remove(UniqueIdArgument(nUniqueId)));
}

void PDRecordAdapter::RemoveSet(int32_t nAttributes, int32_t nCategory) {
    // The database checks the pair. The tests expect category 16 to be refused, and category 255
    // with attributes 0 to remove every record.
    RaiseIfFailed(Database().RemoveSet(nAttributes, nCategory));
}

void PDRecordAdapter::ResetModifiedFlags() {
    RaiseIfFailed(Database().ResetModifiedFlags());
}

com::Bytes PDRecordAdapter::ReadAppInfoBlock() {
    return ValueOrRaise(Database().ReadAppInfoBlock());
}

void PDRecordAdapter::WriteAppInfoBlock(const com::Variant& vBlock) {
    // Empty passes as no bytes, which removes the block; any non-byte Variant raises a type
    // mismatch.
    const codec::Bytes block = BytesArgument(vBlock, "application info block");
    RaiseIfFailed(Database().WriteAppInfoBlock(block));
}

com::Bytes PDRecordAdapter::ReadSortInfoBlock() {
    return ValueOrRaise(Database().ReadSortInfoBlock());
}

void PDRecordAdapter::WriteSortInfoBlock(const com::Variant& vBlock) {
    const codec::Bytes block = BytesArgument(vBlock, "sort info block");
    RaiseIfFailed(Database().WriteSortInfoBlock(block));
}

void PDRecordAdapter::ResetIterator() {
    // ResetIterator reports no failure, so there is nothing to raise.
    Database().ResetIterator();
}

int32_t PDRecordAdapter::RecordCount() {
    return ValueOrRaise(Database().RecordCount());
}

bool PDRecordAdapter::EndOfFile() {
    return Database().AtEnd();
}

std::string PDRecordAdapter::DatabaseName() {
    return ValueOrRaise(Database().Info()).name;
}

}  // namespace horavel::syncsuite::com_face
