#include "store/databases.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "horavel/codec/errors.h"
#include "horavel/codec/field_codec.h"

namespace horavel::store {
namespace {

std::string ListDate(DateTime date) {
    const auto c = date.ToCivil();
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", c.month, c.day, c.year);
    return text;
}

// The store refuses such a date only at the commit, with a bare overflow; the user is told
// which dates an entry can have before anything is written.
void CheckEntryDate(const EntryRecord& record) {
    if (record.Date >= codec::kFirstStorableDate && record.Date <= codec::kLastStorableDate) return;
    throw StoreError(codec::kOverflow, "The date " + ListDate(record.Date) +
                                           " cannot be stored: entries can be dated from " +
                                           ListDate(codec::kFirstStorableDate) + " to " +
                                           ListDate(codec::kLastStorableDate) + ".");
}

}  // namespace

Databases::Databases(RecordStore& store, std::string dataFolder)
    : store_(store), dataFolder_(std::move(dataFolder)) {}

Databases::~Databases() {
    for (Handle& h : handles_) {
        if (h == 0) continue;
        try {
            store_.Close(std::exchange(h, 0));
        } catch (const StoreError&) {
            // Nothing is left to tell at this point; the journal keeps every commit.
        }
    }
}

std::optional<std::string> Databases::PathOf(Db db, std::string_view company) const {
    auto name = DatabaseName(db, company);
    if (!name) return std::nullopt;
    return dataFolder_ + "/" + *name;
}

Handle Databases::Open(Db db) {
    Close(db);
    const auto path = PathOf(db);
    if (!path) return 0;
    const Handle h = store_.Open(1, *path, 0, 0, 0, 0, 3);
    if (h != 0) store_.SetDurability(h, Durability::kSynced);
    slot(db) = h;
    return h;
}

void Databases::Close(Db db) {
    Handle& h = slot(db);
    if (h == 0) return;
    const Handle open = std::exchange(h, 0);
    store_.Close(open);
}

bool Databases::CreateDatabase(Db db, std::string_view definition) {
    const auto path = PathOf(db);
    if (!path) return false;
    const Handle h = store_.CreateDatabase(*path, PackCode(kTypeCode), PackCode(kCreatorCode));
    if (h == 0) return false;
    // A database left without its table would open at the next start and refuse every
    // record: whatever stops the table takes the half-made database with it.
    auto discard = [&] {
        try {
            store_.Close(h);
            store_.DeleteDatabase(*path, 0, 0);
        } catch (const StoreError&) {
            // The first failure is the one worth reporting.
        }
    };
    bool made = false;
    try {
        store_.SetDurability(h, Durability::kSynced);
        made = store_.CreateTable(h, *DatabaseName(db, currentCompany_), definition);
    } catch (...) {
        discard();
        throw;
    }
    if (!made) {
        discard();
        return false;
    }
    store_.Close(h);
    return true;
}

bool Databases::CreateGlobalOptions() {
    return CreateDatabase(Db::kGlobalOptions, kGlobalOptionsDefinition);
}

bool Databases::CreateEntries() {
    return CreateDatabase(Db::kEntries, kEntriesDefinition);
}

bool Databases::Delete(Db db, std::string_view company) {
    const auto path = PathOf(db, company);
    if (!path) return false;
    return store_.DeleteDatabase(*path, 0, 0);
}

// Only the commit tells whether the record is stored: the store accepts the values first and
// refuses one it cannot hold when committing them. A refused write commits nothing.
bool Databases::UpdateCurrent(Db db, const RecordStruct& fields) {
    const Handle h = handle(db);
    store_.EditRecord(h);
    return store_.WriteRecord(h, fields) && store_.UpdateRecord(h);
}

bool Databases::AddNew(Db db, const RecordStruct& fields) {
    const Handle h = handle(db);
    store_.AddRecord(h);
    return store_.WriteRecord(h, fields) && store_.UpdateRecord(h);
}

bool Databases::ReadGlobalOptions(GlobalOptionsRecord& record) {
    RecordStruct fields = GlobalOptionsRecord{}.ToStruct();
    if (!store_.ReadRecord(handle(Db::kGlobalOptions), fields)) return false;
    record = GlobalOptionsRecord::FromStruct(std::move(fields));
    return true;
}

bool Databases::WriteGlobalOptions(const GlobalOptionsRecord& record) {
    return store_.WriteRecord(handle(Db::kGlobalOptions), record.ToStruct());
}

bool Databases::UpdateGlobalOptions(const GlobalOptionsRecord& record) {
    return UpdateCurrent(Db::kGlobalOptions, record.ToStruct());
}

bool Databases::AddGlobalOptions(const GlobalOptionsRecord& record) {
    return AddNew(Db::kGlobalOptions, record.ToStruct());
}

bool Databases::ReadEntry(EntryRecord& record) {
    RecordStruct fields = EntryRecord{}.ToStruct();
    if (!store_.ReadRecord(handle(Db::kEntries), fields)) return false;
    record = EntryRecord::FromStruct(std::move(fields));
    return true;
}

bool Databases::WriteEntry(const EntryRecord& record) {
    return store_.WriteRecord(handle(Db::kEntries), record.ToStruct());
}

bool Databases::UpdateEntry(const EntryRecord& record) {
    CheckEntryDate(record);
    return UpdateCurrent(Db::kEntries, record.ToStruct());
}

bool Databases::AddEntry(const EntryRecord& record) {
    CheckEntryDate(record);
    return AddNew(Db::kEntries, record.ToStruct());
}

std::string Databases::LastCompany() {
    const Handle h = handle(Db::kGlobalOptions);
    if (h == 0 || store_.RecordCount(h) == 0) return {};
    store_.MoveFirst(h);
    GlobalOptionsRecord record;
    if (!ReadGlobalOptions(record)) return {};
    return record.Last_Company;
}

void Databases::StoreLastCompany() {
    const Handle h = handle(Db::kGlobalOptions);
    GlobalOptionsRecord record;
    if (store_.RecordCount(h) > 0) {
        store_.MoveFirst(h);
        ReadGlobalOptions(record);
        record.Last_Company = currentCompany_;
        UpdateGlobalOptions(record);
    } else {
        record.Last_Company = currentCompany_;
        AddGlobalOptions(record);
    }
}

bool Databases::StartupOpen() {
    companyDatabasesOpen_ = false;
    if (Open(Db::kCompany) == 0) return false;

    if (Open(Db::kGlobalOptions) == 0 && CreateGlobalOptions()) Open(Db::kGlobalOptions);
    if (handle(Db::kGlobalOptions) != 0) {
        if (currentCompany_.empty()) {
            // A last company that the company list no longer holds (the accounting system
            // dropped it) would keep the program asking for a synchronisation after every
            // synchronisation: the first listed company takes its place.
            const std::vector<std::string> codes = CompanyCodes();
            currentCompany_ = LastCompany();
            const bool listed =
                std::find(codes.begin(), codes.end(), currentCompany_) != codes.end();
            if ((currentCompany_.empty() || !listed) && !codes.empty()) {
                currentCompany_ = codes.front();
            }
        }
        StoreLastCompany();
    }

    OpenCompanyDatabases();
    const bool ready =
        handle(Db::kCompany) != 0 && handle(Db::kGlobalOptions) != 0 && companyDatabasesOpen_;
    if (!ready) return false;
    SyncInProgress = false;
    CloseAll();
    return true;
}

bool Databases::OpenCompanyDatabases() {
    for (Db db : kCompanyDeleteOrder) Close(db);
    companyDatabasesOpen_ = false;
    // Nothing of the previous company may outlive it, also when this one does not open.
    options_ = {};
    employee_ = {};
    for (Db db : kCompanyReferenceDatabases) {
        if (Open(db) == 0) return false;
    }
    if (Open(Db::kEntries) == 0) {
        if (!CreateEntries() || Open(Db::kEntries) == 0) return false;
    }
    LoadOptions();
    companyDatabasesOpen_ = true;
    return true;
}

void Databases::CloseAll() {
    // One database failing to close must not keep the others open (a database stays
    // unopenable while a handle holds it): all are closed, then the first failure is raised.
    std::exception_ptr failure;
    auto close = [&](Db db) {
        try {
            Close(db);
        } catch (const StoreError&) {
            if (!failure) failure = std::current_exception();
        }
    };
    if (SyncInProgress || DeletingDatabases) {
        close(Db::kCompany);
        close(Db::kGlobalOptions);
    }
    // The hours summary is a scratch database; closing it here too means no handle outlives
    // the company it belongs to.
    for (Db db : kCompanyDeleteOrder) close(db);
    companyDatabasesOpen_ = false;
    if (failure) std::rethrow_exception(failure);
}

void Databases::SaveLastCompany() {
    if (handle(Db::kGlobalOptions) != 0) StoreLastCompany();
}

void Databases::LoadOptions() {
    const Handle h = handle(Db::kOptions);
    store_.MoveFirst(h);
    options_ = store_.AtEnd(h) ? OptionSettings{} : OptionSettings::Read(store_, h);
}

void Databases::LoadEmployee() {
    const Handle h = handle(Db::kEmployee);
    store_.MoveFirst(h);
    employee_ = store_.AtEnd(h) ? EmployeeSettings{} : EmployeeSettings::Read(store_, h);
}

std::vector<std::string> Databases::CompanyCodes() {
    std::vector<std::string> codes;
    const Handle h = handle(Db::kCompany);
    if (h == 0) return codes;
    for (store_.MoveFirst(h); !store_.AtEnd(h); store_.MoveNext(h)) {
        codes.push_back(CompanyRow::Read(store_, h).code);
    }
    return codes;
}

std::string Databases::CompanyName(std::string_view code) {
    const Handle h = handle(Db::kCompany);
    if (h == 0) return {};
    for (store_.MoveFirst(h); !store_.AtEnd(h); store_.MoveNext(h)) {
        const CompanyRow row = CompanyRow::Read(store_, h);
        if (row.code == code) return row.name;
    }
    return {};
}

}  // namespace horavel::store
