/*
 * Implements RecordAdapter's members; most run their body under a Guarded or Trapped wrapper,
 * which decides whether an error is thrown or returned as a number or text. OpenWith and
 * CreateDatabase let the previous database go and hand the new one and its schema to Opened, which
 * resets the sequential-read state gintEOF and glngCurrentIndex. Reads turn a record's bytes into
 * delimited text through ToText, by the schema or, for a schema-less open, as plain 0-terminated
 * strings. Writes go the other way through WriteText, which needs a schema. Members that read,
 * write or delete records reach the database through Database(), which raises when none is open.
 */
#include "horavel/handheld/record_adapter.h"

#include <cstdint>

#include "database_manager.h"
#include "horavel/codec/errors.h"
#include "horavel/codec/record_codec.h"
#include "horavel/codec/windows1252.h"
#include "horavel/com/coerce.h"
#include "horavel/com/create_object.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/user_info.h"

namespace horavel::handheld {
namespace {

// The mode every open and create of this class uses: read and write.
constexpr int32_t kOpenMode = 192;

// A record read without a schema: `count` 0-terminated strings joined with the separator. A
// record that does not hold that many is subscript out of range.
std::string PlainStringsToPvx(const codec::Bytes& record, int16_t count, uint8_t delimiter) {
    const std::string separator = codec::CharFromAnsiCode(delimiter);
    std::string text;
    // pos moves past each string as it is read: with count 2, a record holding "ab", 0, "cd", 0
    // gives "ab", the separator, "cd"; count 0 gives empty text.
    size_t pos = 0;
    for (int16_t i = 0; i < count; ++i) {
        if (i > 0) text += separator;
        text += Check(codec::ReadString(record, pos));
    }
    return text;
}

}  // namespace

// A trapped error's number, with the Sync Suite's "not found" replaced by the class's own.
int32_t TrappedNumber(const com::Error& error, int32_t notFound) {
    return error.number == syncsuite::kErrorNotFound ? notFound : error.number;
}

// "error:" and the number, with a leading space when it is not negative.
std::string ErrorText(int32_t number) {
    // 1509 gives "error: 1509" and -5 gives "error:-5".
    return "error:" + std::string(number >= 0 ? " " : "") + std::to_string(number);
}

int16_t IntegerNumber(int32_t number) {
    if (number == syncsuite::kErrorNotFound) return codec::kRecordNotFound;
    // Numbers that fit an Integer pass unchanged, e.g. 1509.
    if (number >= INT16_MIN && number <= INT16_MAX) return static_cast<int16_t>(number);
    const auto bits = static_cast<uint32_t>(number);
    // A Sync Suite number whose low half exceeds 32767 cannot be held either and falls through to
    // Overflow.
    if ((bits & 0xFFFF0000u) == syncsuite::kSyncSuiteFacilityBits && (bits & 0xFFFFu) <= INT16_MAX)
        return static_cast<int16_t>(bits & 0xFFFFu);
    return codec::kOverflow;
}

syncsuite::RecordDatabase& RecordAdapter::Database() {
    // A call made with no database open fails here with DatabaseNotAssigned instead of reaching an
    // empty optional.
    if (!database_) Raise(codec::errors::DatabaseNotAssigned());
    return *database_;
}

std::string RecordAdapter::ToText(const codec::Bytes& record) {
    if (!usesSchema_) return PlainStringsToPvx(record, plainFields_, gbytPvxDelimiter);
    std::string text;
    // Reserving the previous text's size lets a run of records of similar length be built without
    // regrowing the string; the first text starts at 0.
    text.reserve(lastTextSize_);
    Check(codec::AppendRecordText(record, *schema_, flavour_,
                                  {codec::CharFromAnsiCode(gbytPvxDelimiter)}, text));
    lastTextSize_ = text.size();
    return text;
}

void RecordAdapter::Opened(syncsuite::RecordDatabase database, codec::SchemaBlock schema) {
    database_.emplace(std::move(database));
    schema_ = std::move(schema);
    // ClearSortInfoBlock will write the new database's sort info block once more.
    sortBlockCleared_ = false;
    // A new database starts a new sequential read, whatever the last one left behind.
    gintEOF = database_->AtEnd();
    glngCurrentIndex = 0;
}

void RecordAdapter::Dropped() {
    database_.reset();
    schema_.reset();
}

int32_t RecordAdapter::OpenDatabase() {
    return OpenWith(true, 0);
}

int32_t RecordAdapter::OpenWith(bool usesSchema, int16_t plainFields) {
    return Guarded<int32_t>(
        *this,
        [&]() -> int32_t {
            if (gStrDatabaseName.empty()) Raise(codec::errors::NoDatabaseNameOnOpen());
            if (!usesSchema && plainFields < 0) Raise(codec::errors::InvalidArgument());
            DefaultDelimiter();
            // From here on the previous database is let go, also when this one fails to open:
            // a caller that misses the failure must not write into the wrong database.
            Dropped();
            auto database = Check(syncsuite::OpenRecordDatabase(gStrDatabaseName, kOpenMode));
            const codec::Bytes block =
                usesSchema ? Check(database.ReadAppInfoBlock()) : codec::Bytes{};
            Opened(std::move(database),
                   usesSchema ? Check(codec::ReadSchemaBlock(block)) : codec::SchemaBlock{});
            // These change only after a successful open; a failed one leaves no database, so
            // Database() refuses later reads and writes.
            usesSchema_ = usesSchema;
            plainFields_ = plainFields;
            return 0;
        },
        [](const com::Error& e) { return TrappedNumber(e, codec::kDatabaseOpenFailed); });
}

int32_t RecordAdapter::CloseDatabase() {
    // The record adapter is let go when the next database is opened or the object released.
    return GuardedLong(*this, [] { return 0; });
}

int32_t RecordAdapter::CreateDatabase(std::string& strDataDefinition, bool& usesKey) {
    return GuardedLong(*this, [&]() -> int32_t {
        DefaultDelimiter();
        // Checked in this order: with creator and name both empty, the creator's error is the one
        // reported.
        if (gstrCreator.empty()) Raise(codec::errors::NoCreatorCode());
        if (gstrType.empty()) Raise(codec::errors::NoTypeCode());
        if (gStrDatabaseName.empty()) Raise(codec::errors::NoDatabaseNameOnCreate());
        // The schema is made before the database, so a bad definition leaves nothing behind.
        codec::SchemaBlock schema =
            Check(codec::MakeSchema(strDataDefinition, usesKey, gStrDatabaseName, flavour_));
        const codec::Bytes block = Check(codec::BuildSchemaBlock(schema));
        Dropped();  // as in OpenDatabase
        auto database = Check(syncsuite::CreateRecordDatabase(
            {gStrDatabaseName, gstrCreator, gstrType, 0, glngVersion, glngCardNo}, kOpenMode));
        // The schema goes into the application info block, where OpenDatabase reads it back.
        Check(database.WriteAppInfoBlock(block));
        Opened(std::move(database), std::move(schema));
        usesSchema_ = true;
        return 0;
    });
}

int32_t RecordAdapter::DeleteDatabase() {
    return Guarded<int32_t>(
        *this,
        [&]() -> int32_t {
            Check(syncsuite::DeleteDatabase(gStrDatabaseName));
            return 0;
        },
        [](const com::Error& e) { return TrappedNumber(e, codec::kDatabaseOpenFailed); });
}

std::string RecordAdapter::Read() {
    return GuardedText(*this, [&]() -> std::string {
        // With gintEOF set, Read returns empty text without touching the database, even when none
        // is open.
        if (gintEOF) return "";
        // Read does not move glngCurrentIndex: right after an open it gives record 0, and after
        // ReadByIndex(5) it gives record 5 again.
        const syncsuite::Record record = Check(Database().ReadByIndex(glngCurrentIndex));
        glngCurrentUID = static_cast<int32_t>(record.uniqueId);
        gintEOF = Database().AtEnd();
        return ToText(record.data);
    });
}

std::string RecordAdapter::ReadSequential(bool modifiedOnly) {
    syncsuite::RecordDatabase& database = Database();
    std::string text;
    // At the end no read is tried; the text stays empty and gintEOF is set below.
    if (!database.AtEnd()) {
        auto next = Check(modifiedOnly ? database.ReadNextModified() : database.ReadNext());
        if (next) {
            glngCurrentIndex = next->index;
            glngCurrentUID = static_cast<int32_t>(next->uniqueId);
            // The read that leaves the database at its end still records index and id but yields
            // empty text, so a caller looping until gintEOF stops without taking it.
            if (!database.AtEnd()) text = ToText(next->data);
        }
    }
    gintEOF = database.AtEnd();
    return text;
}

std::string RecordAdapter::ReadNext() {
    return GuardedText(*this, [&] { return ReadSequential(false); });
}

std::string RecordAdapter::ReadByIndex(int32_t& lngIndex) {
    return GuardedText(*this, [&]() -> std::string {
        syncsuite::RecordDatabase& database = Database();
        // Valid indexes run from 0 to the count less one: with 3 records, 3 is refused as
        // InvalidRecordIndex.
        if (lngIndex < 0 || lngIndex >= Check(database.RecordCount()))
            Raise(codec::errors::InvalidRecordIndex());
        const syncsuite::Record record = Check(database.ReadByIndex(lngIndex));
        glngCurrentUID = static_cast<int32_t>(record.uniqueId);
        glngCurrentIndex = lngIndex;
        return ToText(record.data);
    });
}

std::string RecordAdapter::ReadByKey(int32_t& lngUniqueID, std::string& /*strKey*/) {
    return GuardedText(*this, [&]() -> std::string {
        // strKey is ignored; the record is found by unique id alone, and a not-found error comes
        // back as the Sync Suite's own number.
        const syncsuite::Record record =
            Check(Database().ReadByUniqueId(static_cast<uint32_t>(lngUniqueID)));
        glngCurrentIndex = record.index;
        glngCurrentUID = lngUniqueID;
        return ToText(record.data);
    });
}

std::string RecordAdapter::ReadNextModified() {
    return Guarded<std::string>(
        *this, [&] { return ReadSequential(true); },
        [&](const com::Error& e) {
            // A caller reading until gintEOF stops when no database is open.
            gintEOF = database_ ? database_->AtEnd() : true;
            // Unlike ReadNext, a trapped error comes back as "error:" text, with not found given
            // as kRecordNotFound.
            return ErrorText(TrappedNumber(e, codec::kRecordNotFound));
        });
}

const codec::SchemaBlock& RecordAdapter::WritingSchema() {
    // Called only for its check, so a missing database is reported before a missing data
    // definition.
    Database();
    // A database opened without its schema has no fields to pack a record by: writing would
    // store an empty record over the caller's.
    if (!usesSchema_) Raise(codec::errors::NoDataDefinition());
    return *schema_;
}

int32_t RecordAdapter::WriteText(const std::string& text, com::Variant& lngUniqueID) {
    const codec::SchemaBlock& schema = WritingSchema();
    syncsuite::RecordDatabase& database = Database();
    const codec::Bytes record =
        Check(codec::PvxToRecordBytes(text, schema, flavour_, gbytPvxDelimiter));
    // An empty Variant is taken as id 0; a value that cannot become a Long is thrown as its own
    // automation error.
    auto id = com::ToLong(lngUniqueID.IsEmpty() ? com::Variant(int32_t{0}) : lngUniqueID);
    if (!id) throw com::Exception(id.error());
    uint32_t uniqueId = static_cast<uint32_t>(id.value());
    Check(database.Write(uniqueId, 0, 0, record));
    // The id as it stands after Write goes back to the caller and into glngCurrentUID; with the
    // index reset to 0, a following Read gives record 0 while gintEOF is clear.
    lngUniqueID = com::Variant(static_cast<int32_t>(uniqueId));
    glngCurrentIndex = 0;
    glngCurrentUID = static_cast<int32_t>(uniqueId);
    return 0;
}

int32_t RecordAdapter::WriteRecord(std::string& strData, com::Variant& lngUniqueID) {
    return GuardedLong(*this, [&] { return WriteText(strData, lngUniqueID); });
}

int32_t RecordAdapter::WriteRecordByKey(std::string& strData, com::Variant& lngUniqueID,
                                        std::string& strKey) {
    return GuardedLong(*this, [&] {
        WritingSchema();  // refused before the caller's text is changed
        // The key becomes field 0, the "Key" field of a database created with usesKey.
        strData = strKey + codec::CharFromAnsiCode(gbytPvxDelimiter) + strData;
        return WriteText(strData, lngUniqueID);
    });
}

int32_t RecordAdapter::DeleteByIndex(int32_t& lngIndex) {
    return GuardedLong(*this, [&]() -> int32_t {
        syncsuite::RecordDatabase& database = Database();
        if (lngIndex < 0 || lngIndex >= Check(database.RecordCount()))
            Raise(codec::errors::InvalidRecordIndex());
        // Removal goes by unique id, so the record at the index is read only to learn its id.
        const syncsuite::Record record = Check(database.ReadByIndex(lngIndex));
        Check(database.Remove(record.uniqueId));
        return 0;
    });
}

int32_t RecordAdapter::DeleteByKey(int32_t& lngUniqueID, std::string& /*strKey*/) {
    return Guarded<int32_t>(
        *this,
        [&]() -> int32_t {
            // An id of 0 deletes nothing and returns 0, even with no database open; strKey is
            // ignored.
            if (lngUniqueID != 0) Check(Database().Remove(static_cast<uint32_t>(lngUniqueID)));
            return 0;
        },
        [](const com::Error& e) { return TrappedNumber(e, codec::kRecordNotFound); });
}

com::Variant RecordAdapter::SetDatabaseInfo(std::string& strCreatorID, std::string& strTypeId,
                                            std::string& strDbName, int32_t& lngCardNo) {
    // Only stored; these values are checked when CreateDatabase or an open uses them.
    gstrCreator = strCreatorID;
    gstrType = strTypeId;
    gStrDatabaseName = strDbName;
    glngCardNo = lngCardNo;
    return {};
}

std::string RecordAdapter::GetUserName() {
    return Trapped<std::string>(
        *this,
        [&] {
            const syncsuite::HotSyncUser user = Check(syncsuite::CurrentHotSyncUser());
            // A successful call also sets gStrDatabaseName to "test", which a later open or create
            // uses unless the name is set again.
            gStrDatabaseName = "test";
            return user.name;
        },
        [](const com::Error& e) { return ErrorText(e.number); });
}

int16_t RecordAdapter::ClearSortInfoBlock() {
    return Trapped<int16_t>(
        *this,
        [&]() -> int16_t {
            // The empty block is written once per opened database: Opened clears the flag, and a
            // failed write leaves it clear so the next call tries again.
            if (!sortBlockCleared_) {
                Check(Database().WriteSortInfoBlock({}));
                sortBlockCleared_ = true;
            }
            return 0;
        },
        [](const com::Error& e) { return IntegerNumber(e.number); });
}

std::string RecordAdapter::GetDBName() {
    return gStrDatabaseName;
}

void RecordAdapter::LetStrDbName(std::string& value) {
    gStrDatabaseName = value;
}

com::Variant RecordAdapter::AddKey(std::string& /*strKey*/) {
    // Ignores its key and returns an empty Variant.
    return {};
}

void RecordAdapter::GiveObject(com::Variant& object, std::string& strObject) {
    auto created = com::CreateObject(strObject);
    // Not guarded: a failed creation is thrown whatever gboolDebug says.
    if (!created) throw com::Exception(created.error());
    object = com::Variant(std::move(created).value());
}

void RecordAdapter::OpenDatabaseByName(std::string& strDbName, std::string& strAdapter,
                                       int32_t& mode, com::Variant& object) {
    // The manager decides what OpenDatabase gives back; no error is trapped here either.
    auto manager = com::MakeObject<syncsuite::com_face::PDDatabaseManager>();
    object = com::Variant(manager->OpenDatabase(strDbName, strAdapter, mode));
}

}  // namespace horavel::handheld
