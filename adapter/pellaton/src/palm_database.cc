/*
 * Implements clsPalmDatabase over the record store. Describe publishes each member by name, and
 * every member runs its work inside GuardedLong or GuardedText, except DeleteByKey and
 * SetDatabaseInfo. OpenDatabase or CreateDatabase takes a handle and calls Opened, which caches
 * the field types and restarts the sequential read. Reads turn the current record into delimited
 * text through CurrentRecordText, and writes split that text back into fields through
 * SetFieldsFromText. SetDatabaseInfo must come before CreateDatabase, and a database name must be
 * set before either open call.
 */
#include "palm_database.h"

#include "horavel/codec/errors.h"
#include "horavel/codec/field_types.h"
#include "horavel/codec/record_codec.h"
#include "horavel/codec/schema.h"
#include "horavel/codec/text_forms.h"
#include "horavel/codec/windows1252.h"

namespace horavel::pellaton {
namespace {

// Source given with errors whose number is a status taken from the store.
constexpr const char* kStoreLinkSource = "PDB Link";

// Open arguments the desktop program uses too; their meaning is the store's.
store::Handle OpenDatabaseFile(store::RecordStore& store, const std::string& path) {
    return store.Open(1, path, 0, 0, 0, 0, 3);
}

// Integer, Long and Double fields read as empty pieces.
constexpr uint32_t kNumbersReadEmpty = codec::TextForm::Bit(codec::kFieldInteger) |
                                       codec::TextForm::Bit(codec::kFieldLong) |
                                       codec::TextForm::Bit(codec::kFieldDouble);

}  // namespace

// Registers the members under the names and parameter names that sync programs call; strKey of
// WriteRecord defaults to empty, so a call without it always adds a record, and usesKey defaults
// to false.
void clsPalmDatabase::Describe(com::ClassBuilder<clsPalmDatabase>& c) {
    c.Creatable("Pellatonlib.clsPalmDatabase", "{8F3B2C41-5D7E-4A90-B1C2-3E4F5A6B7C01}");
    // The shared AdapterState members are registered before this class's own.
    DescribeAdapterState(c);
    c.Method("OpenDatabase", &clsPalmDatabase::OpenDatabase, {})
        .Method("CloseDatabase", &clsPalmDatabase::CloseDatabase, {})
        .Method("CreateDatabase", &clsPalmDatabase::CreateDatabase,
                {"strDataDefinition", com::Param("usesKey", false)})
        .Method("DeleteDatabase", &clsPalmDatabase::DeleteDatabase, {})
        .Method("Read", &clsPalmDatabase::Read, {})
        .Method("ReadNext", &clsPalmDatabase::ReadNext, {})
        .Method("ReadByIndex", &clsPalmDatabase::ReadByIndex, {"lngIndex"})
        .Method("ReadByKey", &clsPalmDatabase::ReadByKey, {"lngUniqueID", "strKey"})
        .Method("ReadNextModified", &clsPalmDatabase::ReadNextModified, {})
        .Method("WriteRecord", &clsPalmDatabase::WriteRecord,
                {"strData", "lngUniqueID", com::Param("strKey", "")})
        .Method("DeleteByIndex", &clsPalmDatabase::DeleteByIndex, {"lngIndex"})
        .Method("DeleteByKey", &clsPalmDatabase::DeleteByKey, {"lngUniqueID", "strKey"})
        .Method("SetDatabaseInfo", &clsPalmDatabase::SetDatabaseInfo,
                {"strCreatorID", "strTypeId", "strDbName"});
}

// store_ refers to the store that RecordStore::Instance() returns; the object holds only the
// handle it opens in that store.
clsPalmDatabase::clsPalmDatabase() : store_(store::RecordStore::Instance()) {}

clsPalmDatabase::~clsPalmDatabase() {
    try {
        CloseHandle();
    } catch (...) {
        // A release cannot report anything; the store keeps every acknowledged commit.
    }
}

// openName_ is cleared and handle_ zeroed before Close runs, so a Close that throws still leaves
// no handle behind, and a second call does nothing.
void clsPalmDatabase::CloseHandle() {
    openName_.clear();
    if (handle_ != 0) {
        const store::Handle open = handle_;
        handle_ = 0;
        store_.Close(open);
    }
}

// Reading and writing members call this first, so without an open database they raise before
// touching the store.
store::Handle clsPalmDatabase::OpenHandle() const {
    if (handle_ == 0) Raise(codec::errors::DatabaseNotAssigned());
    return handle_;
}

store::Handle clsPalmDatabase::OpenHandleForSequentialRead() {
    // Without a database there is nothing to read: a caller looping until gintEOF stops.
    if (handle_ == 0) gintEOF = true;
    return OpenHandle();
}

int32_t clsPalmDatabase::OpenDatabase() {
    return GuardedLong(*this, [&]() -> int32_t {
        // An empty name returns 0 without opening anything and leaves any open database as it was.
        if (gStrDatabaseName.empty()) return 0;
        DefaultDelimiter();
        // The previous database is closed before the open is tried, so a failed open leaves
        // handle_ at 0 rather than at the old handle.
        CloseHandle();
        handle_ = OpenDatabaseFile(store_, gStrDatabaseName);
        // A failed open is returned as a number, with gstrErrMsg and gStrSource set, and is not
        // raised.
        if (handle_ == 0) {
            gstrErrMsg = "Unable to open database " + gStrDatabaseName;
            gStrSource = codec::kAdapterSource;
            return codec::kDatabaseOpenFailed;
        }
        Opened();
        return 0;
    });
}

int32_t clsPalmDatabase::CloseDatabase() {
    return GuardedLong(*this, [&]() -> int32_t {
        CloseHandle();
        return 0;
    });
}

int32_t clsPalmDatabase::CreateDatabase(std::string& strDataDefinition, bool& usesKey) {
    return GuardedLong(*this, [&]() -> int32_t {
        DefaultDelimiter();
        // Creator, type and name are checked in that order; e.g. with neither creator nor type
        // set, the error raised is NoCreatorCode.
        if (creator_.empty()) Raise(codec::errors::NoCreatorCode());
        if (type_.empty()) Raise(codec::errors::NoTypeCode());
        if (gStrDatabaseName.empty()) Raise(codec::errors::NoDatabaseNameOnCreate());
        // The table definition is checked before any file exists, so a bad definition leaves
        // no half-made database behind.
        const std::string table = Check(codec::DesktopTableDefinition(strDataDefinition, usesKey));
        CloseHandle();
        // Type and creator are packed by store::PackCode, and the store takes the type before the
        // creator.
        handle_ = store_.CreateDatabase(gStrDatabaseName, store::PackCode(type_),
                                        store::PackCode(creator_));
        if (handle_ == 0) {
            gstrErrMsg = "Unable to create database " + gStrDatabaseName;
            gStrSource = codec::kAdapterSource;
            // A refused create returns -1, not kDatabaseOpenFailed as OpenDatabase does.
            return -1;
        }
        // A database without its table would open and refuse every record; it goes again,
        // and the caller gets the store's refusal.
        bool made = false;
        // An exception from CreateTable also deletes the new database before it passes on to the
        // caller.
        try {
            made = store_.CreateTable(handle_, gStrDatabaseName, table);
        } catch (...) {
            DiscardCreated();
            throw;
        }
        if (!made) {
            // The status is read before DiscardCreated closes the handle it belongs to.
            const int32_t refusal = StoreFailure();
            DiscardCreated();
            Raise(refusal, kStoreLinkSource, "Unable to create the table of " + gStrDatabaseName);
        }
        // Records are ordered by the first field before the database is taken up.
        store_.OrderByField(handle_, 0);
        Opened();
        return 0;
    });
}

void clsPalmDatabase::DiscardCreated() {
    CloseHandle();
    store_.DeleteDatabase(gStrDatabaseName, 0, 0);
}

int32_t clsPalmDatabase::DeleteDatabase() {
    return GuardedLong(*this, [&]() -> int32_t {
        // Only the database being deleted is closed; another one stays open for the caller.
        if (gStrDatabaseName == openName_) CloseHandle();
        // The store's refusal is reported as -1 with no message.
        return store_.DeleteDatabase(gStrDatabaseName, 0, 0) ? 0 : -1;
    });
}

void clsPalmDatabase::Opened() {
    // openName_ lets DeleteDatabase tell whether the database named now is the one that is open.
    openName_ = gStrDatabaseName;
    store_.SetDurability(handle_, store::Durability::kBatched);
    // The table cannot change while it is open: its field types are asked once.
    fieldTypes_.clear();
    const int32_t count = store_.FieldCount(handle_);
    for (int32_t i = 0; i < count; ++i) {
        codec::FieldValue name;
        // ORing kTypeFormBit into the index asks for the field's type name instead of its value.
        store_.GetField(handle_, i | store::kTypeFormBit, name);
        const auto* text = std::get_if<std::string>(&name);
        // A type name other than String, Currency or Date, or a value that is not text, gives 0,
        // so SetFieldsFromText never writes that field.
        fieldTypes_.push_back(text == nullptr       ? 0
                              : *text == "String"   ? codec::kFieldString
                              : *text == "Currency" ? codec::kFieldCurrency
                              : *text == "Date"     ? codec::kFieldDate
                                                    : 0);
    }
    // A new database starts a new sequential read, whatever the last one left behind.
    gintEOF = store_.AtEnd(handle_);
    // With an empty table gintEOF is already set here, so the first ReadNext returns empty; the
    // index restarts at 0.
    glngCurrentIndex = 0;
}

std::string clsPalmDatabase::CurrentRecordText() {
    // The separator is rebuilt only on first use, while separator_ is still empty, or when
    // gbytPvxDelimiter has changed since the last record; e.g. changing the delimiter code between
    // two reads rebuilds it once.
    if (separatorCode_ != gbytPvxDelimiter || separator_.empty()) {
        separator_ = codec::CharFromAnsiCode(gbytPvxDelimiter);
        separatorCode_ = gbytPvxDelimiter;
    }
    std::string text;
    // Reserving the last record's length avoids regrowth when records have similar sizes.
    text.reserve(lastTextSize_);
    store_.ReadRecordText(handle_, {separator_, kNumbersReadEmpty}, text);
    lastTextSize_ = text.size();
    return text;
}

int32_t clsPalmDatabase::StoreFailure() {
    const int32_t status = store_.LastStatus(handle_);
    // A false result with status kStatusFound gives -1, so such a failure is never returned as the
    // found status.
    return status != store::kStatusFound ? status : -1;
}

std::string clsPalmDatabase::Read() {
    return GuardedText(*this, [&]() -> std::string {
        // Read returns the current record without moving; at the end, or once gintEOF is set, it
        // returns empty rather than raising.
        OpenHandle();
        if (gintEOF || store_.AtEnd(handle_)) return "";
        return CurrentRecordText();
    });
}

std::string clsPalmDatabase::ReadNext() {
    return GuardedText(*this, [&]() -> std::string {
        OpenHandleForSequentialRead();
        std::string text;
        if (!gintEOF) {
            // ReadNext moves before it reads, so right after an open it returns the record after
            // the one the store starts on; Read returns that first one.
            store_.MoveNext(handle_);
            if (!store_.AtEnd(handle_)) {
                glngCurrentIndex = store_.RecordIndex(handle_);
                text = CurrentRecordText();
            }
        }
        // gintEOF is taken from the store after every call, so the call that moves past the last
        // record returns empty and sets it.
        gintEOF = store_.AtEnd(handle_);
        return text;
    });
}

std::string clsPalmDatabase::ReadByIndex(int32_t& lngIndex) {
    return GuardedText(*this, [&]() -> std::string {
        OpenHandle();
        // Valid indexes run from 0 to RecordCount - 1; e.g. with 3 records, index 3 raises
        // InvalidRecordIndex, as does a move the store refuses.
        if (lngIndex < 0 || lngIndex >= store_.RecordCount(handle_))
            Raise(codec::errors::InvalidRecordIndex());
        if (!store_.MoveToIndex(handle_, lngIndex)) Raise(codec::errors::InvalidRecordIndex());
        glngCurrentIndex = lngIndex;
        return CurrentRecordText();
    });
}

std::string clsPalmDatabase::ReadByKey(int32_t& /*lngUniqueID*/, std::string& strKey) {
    return GuardedText(*this, [&]() -> std::string {
        OpenHandle();
        // The key is searched on index 0; lngUniqueID plays no part.
        store_.FindKey(handle_, 0, strKey);
        if (const int32_t status = store_.LastStatus(handle_); status != store::kStatusFound)
            Raise(status, kStoreLinkSource, "Cannot find record with key " + strKey);
        glngCurrentIndex = store_.RecordIndex(handle_);
        return CurrentRecordText();
    });
}

std::string clsPalmDatabase::ReadNextModified() {
    return GuardedText(*this, [&]() -> std::string {
        OpenHandleForSequentialRead();
        std::string text;
        if (!gintEOF) {
            // Only records whose attribute byte is exactly "changed" are taken.
            while (!store_.AtEnd(handle_)) {
                const bool taken = store_.RecordAttributes(handle_) == store::kAttributeChanged;
                if (taken) {
                    glngCurrentIndex = store_.RecordIndex(handle_);
                    text = CurrentRecordText();
                }
                // The cursor also moves past the record taken, so the next call starts after it;
                // e.g. with records changed, unchanged, changed, the first call returns record 0,
                // and the second skips record 1, returns record 2 and sets gintEOF.
                store_.MoveNext(handle_);
                if (taken) break;
            }
        }
        gintEOF = store_.AtEnd(handle_);
        return text;
    });
}

int32_t clsPalmDatabase::SetFieldsFromText(std::string_view text) {
    const auto pieces = codec::SplitPvx(text, codec::CharFromAnsiCode(gbytPvxDelimiter));
    for (size_t i = 0; i < fieldTypes_.size(); ++i) {
        // Pieces are matched to fields by position, and pieces past the last field are ignored;
        // too few raise, e.g. three fields and the text "a|b" fail at the third field, even when
        // that field is never written.
        if (i >= pieces.size()) Raise(codec::errors::SubscriptOutOfRange());
        const int32_t type = fieldTypes_[i];
        bool stored = true;
        if (type == codec::kFieldCurrency) {
            // Currency text is parsed first, so a parse error raises through Check before the
            // store is given that field.
            stored = store_.SetField(handle_, static_cast<int32_t>(i),
                                     Check(codec::ParseCurrency(pieces[i])));
        } else if (type == codec::kFieldString) {
            stored = store_.SetField(handle_, static_cast<int32_t>(i), std::string(pieces[i]));
        }  // Date, Long and Double pieces are not written
        // The first field the store refuses ends the loop with its failure number; fields set
        // before it stay set on the pending record.
        if (!stored) return StoreFailure();
    }
    return 0;
}

int32_t clsPalmDatabase::WriteRecord(std::string& strData, com::Variant& /*lngUniqueID*/,
                                     std::string& strKey) {
    return GuardedLong(*this, [&]() -> int32_t {
        OpenHandle();
        // With a key, a record found under it is edited; a key that is not found is cleared, and a
        // new record is added instead.
        if (!strKey.empty()) {
            store_.FindKey(handle_, 0, strKey);
            if (store_.LastStatus(handle_) == store::kStatusFound) {
                store_.EditRecord(handle_);
            } else {
                strKey.clear();
            }
        }
        if (strKey.empty()) store_.AddRecord(handle_);
        // A field failure returns before UpdateRecord, so this call does not commit the record
        // added or edited.
        if (const int32_t failed = SetFieldsFromText(strData); failed != 0) return failed;
        return store_.UpdateRecord(handle_) ? 0 : StoreFailure();
    });
}

int32_t clsPalmDatabase::DeleteByIndex(int32_t& lngIndex) {
    return GuardedLong(*this, [&]() -> int32_t {
        OpenHandle();
        if (!store_.MoveToIndex(handle_, lngIndex)) {
            const int32_t status = store_.LastStatus(handle_);
            // A refused move with a found status means the index itself was bad; any other status
            // is raised as the store's own number.
            if (status == store::kStatusFound) Raise(codec::errors::InvalidRecordIndex());
            Raise(status, kStoreLinkSource, "Cannot move to record " + std::to_string(lngIndex));
        }
        store_.DeleteRecord(handle_, 2);
        return 0;
    });
}

int32_t clsPalmDatabase::DeleteByKey(int32_t& /*lngUniqueID*/, std::string& strKey) {
    // Runs under Unguarded, not GuardedLong, and returns 0 once Unguarded returns; a key that is
    // not found deletes nothing and is not an error.
    Unguarded([&] {
        OpenHandle();
        store_.FindKey(handle_, 0, strKey);
        if (store_.LastStatus(handle_) != store::kStatusFound) return;
        if (!store_.DeleteRecord(handle_, 2)) Raise(codec::errors::RecordNotDeleted(strKey));
    });
    return 0;
}

com::Variant clsPalmDatabase::SetDatabaseInfo(std::string& strCreatorID, std::string& strTypeId,
                                              std::string& strDbName) {
    // Only stores the values: CreateDatabase checks them, and the database open now is not
    // touched.
    creator_ = strCreatorID;
    type_ = strTypeId;
    gStrDatabaseName = strDbName;
    return {};
}

}  // namespace horavel::pellaton
