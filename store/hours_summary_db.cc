/*
 * Keeps a per-day hours summary in a scratch database. Rebuild deletes or empties the file and
 * leaves it open in handle_. AddToDay folds each set of figures into the record for its day, and
 * ReadByDate walks the days sorted by date. The other two methods use handle_ as they find it, so
 * Rebuild must have returned true first; the destructor closes whatever is left open.
 */
#include "store/hours_summary_db.h"

#include <utility>

#include "horavel/codec/record_codec.h"

namespace horavel::store {
namespace {

// The date in the store's text form for key searches ("3/12/2024").
std::string DateKey(DateTime date) {
    // A date the codec cannot render throws StoreError with the codec's number and description, so
    // no search runs with a wrong key.
    auto text = codec::FieldToText(date, codec::kFieldDate, codec::Flavour::kDesktop);
    if (!text) throw StoreError(text.error().number, text.error().description);
    return std::move(text).value();
}

// Adds tick counts exactly, with no rounding; it serves only the four sums in AddToDay.
Currency operator+(Currency a, Currency b) {
    return Currency{a.ticks + b.ticks};
}

}  // namespace

// Zero when Rebuild failed or never ran. A StoreError from Close is swallowed because a destructor
// must not throw.
HoursSummaryDatabase::~HoursSummaryDatabase() {
    if (handle_ == 0) return;
    try {
        databases_.store().Close(handle_);
    } catch (const StoreError&) {
        // A summary that cannot be flushed is rebuilt at the next opening anyway.
    }
}

Handle HoursSummaryDatabase::Create(const std::string& path) {
    RecordStore& store = databases_.store();
    // Gives 0 when the database exists or is open elsewhere.
    const Handle h = store.CreateScratchDatabase(path, PackCode(kTypeCode), PackCode(kCreatorCode));
    if (h == 0) return 0;
    bool made = false;
    try {
        made = store.CreateTable(h, *DatabaseName(Db::kHoursSummary, databases_.currentCompany()),
                                 kHoursSummaryDefinition);
    } catch (...) {
        // A throwing CreateTable still releases the handle, so the new file is not left held open.
        store.Close(h);
        throw;
    }
    if (made) return h;
    // A refused table leaves nothing open and makes Rebuild report failure.
    store.Close(h);
    return 0;
}

bool HoursSummaryDatabase::Rebuild() {
    RecordStore& store = databases_.store();
    // Whatever held it open before -- the handle table or an earlier build -- lets it go.
    databases_.Close(Db::kHoursSummary);
    // std::exchange zeroes handle_ before Close, so a throw from Close does not leave the
    // destructor closing the same handle again.
    if (handle_ != 0) store.Close(std::exchange(handle_, 0));
    const auto path = databases_.PathOf(Db::kHoursSummary);
    if (!path) return false;
    // The result is ignored: a file that cannot be deleted is opened and emptied below.
    databases_.Delete(Db::kHoursSummary, databases_.currentCompany());
    // The database just made is the one opening it again would give: it stays open.
    handle_ = store.Open(1, *path, 0, 0, 0, 0, 3);
    // Open gives 0 for the database just deleted, so it is created; when it is held open
    // elsewhere, Create fails too.
    if (handle_ == 0) handle_ = Create(*path);
    if (handle_ == 0) return false;
    store.SetDurability(handle_, Durability::kScratch);
    // Only a file that could not be deleted holds records here.
    for (store.MoveFirst(handle_); !store.AtEnd(handle_);) {
        if (!store.DeleteRecord(handle_, 2)) break;
    }
    return store.RecordCount(handle_) == 0;
}

void HoursSummaryDatabase::AddToDay(const HoursSummaryRecord& figures) {
    RecordStore& store = databases_.store();
    const Handle h = handle_;
    // Field 0 matches the whole date text exactly, so the key must come from DateKey every time.
    store.FindKey(h, 0, DateKey(figures.Date));
    HoursSummaryRecord day = figures;
    // On a match the stored figures are added field by field; for example, Billable 3.5 stored
    // plus 2 given writes 5.5. Date stays as given, equal to the stored key.
    if (store.LastStatus(h) == kStatusFound) {
        RecordStruct fields = HoursSummaryRecord{}.ToStruct();
        if (!store.ReadRecord(h, fields)) throw StoreError(store.LastStatus(h), "unreadable day");
        const HoursSummaryRecord stored = HoursSummaryRecord::FromStruct(std::move(fields));
        day.Billable = stored.Billable + figures.Billable;
        day.NoCharge = stored.NoCharge + figures.NoCharge;
        day.DoNotBill = stored.DoNotBill + figures.DoNotBill;
        day.Amount = stored.Amount + figures.Amount;
        store.EditRecord(h);
    } else {
        store.AddRecord(h);
    }
    // Sets all five fields, on the edited record or on the new one.
    store.WriteRecord(h, day.ToStruct());
    // UpdateRecord refuses, for example, a date outside 1904..2040; the message names the day.
    if (!store.UpdateRecord(h)) {
        throw StoreError(store.LastStatus(h),
                         "the hours summary cannot store the day " + DateKey(figures.Date));
    }
}

std::vector<SummaryDay> HoursSummaryDatabase::ReadByDate() {
    RecordStore& store = databases_.store();
    const Handle h = handle_;
    // Sorts dates by value, not by their text, and puts the cursor on the first record.
    store.OrderByField(h, 0);
    std::vector<SummaryDay> days;
    days.reserve(static_cast<size_t>(store.RecordCount(h)));
    RecordStruct fields;
    for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) {
        // A fresh five-member structure each pass, because the last one was moved into FromStruct.
        fields = HoursSummaryRecord{}.ToStruct();
        store.ReadRecord(h, fields);
        days.push_back({store.RecordId(h), HoursSummaryRecord::FromStruct(std::move(fields))});
    }
    return days;
}

}  // namespace horavel::store
