#include "store/hours_summary_db.h"

#include "horavel/codec/record_codec.h"

namespace horavel::store {
namespace {

// The date in the store's text form for key searches ("3/12/2024").
std::string DateKey(DateTime date) {
    auto text = codec::FieldToText(date, codec::kFieldDate, codec::Flavour::kDesktop);
    if (!text) throw StoreError(text.error().number, text.error().description);
    return std::move(text).value();
}

Currency operator+(Currency a, Currency b) {
    return Currency{a.ticks + b.ticks};
}

}  // namespace

bool HoursSummaryDatabase::Create() {
    const std::string& company = databases_.currentCompany();
    const auto path = databases_.PathOf(Db::kHoursSummary, company);
    if (!path) return false;
    RecordStore& store = databases_.store();
    const Handle h = store.CreateDatabase(*path, PackCode(kTypeCode), PackCode(kCreatorCode));
    if (h == 0) return false;
    store.SetDurability(h, Durability::kBatched);
    bool made = false;
    try {
        made = store.CreateTable(h, *DatabaseName(Db::kHoursSummary, company),
                                 kHoursSummaryDefinition);
    } catch (...) {
        store.Close(h);
        throw;
    }
    store.Close(h);
    return made;
}

bool HoursSummaryDatabase::Rebuild() {
    databases_.Close(Db::kHoursSummary);
    databases_.Delete(Db::kHoursSummary, databases_.currentCompany());
    if (databases_.Open(Db::kHoursSummary) == 0) {
        if (!Create() || databases_.Open(Db::kHoursSummary) == 0) return false;
    }
    RecordStore& store = databases_.store();
    const Handle h = handle();
    store.SetDurability(h, Durability::kBatched);
    // Only a file that could not be deleted holds records here.
    for (store.MoveFirst(h); !store.AtEnd(h);) {
        if (!store.DeleteRecord(h, 2)) break;
    }
    return store.RecordCount(h) == 0;
}

void HoursSummaryDatabase::AddToDay(const HoursSummaryRecord& figures) {
    RecordStore& store = databases_.store();
    const Handle h = handle();
    store.FindKey(h, 0, DateKey(figures.Date));
    HoursSummaryRecord day = figures;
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
    store.WriteRecord(h, day.ToStruct());
    if (!store.UpdateRecord(h)) {
        throw StoreError(store.LastStatus(h),
                         "the hours summary cannot store the day " + DateKey(figures.Date));
    }
}

std::vector<SummaryDay> HoursSummaryDatabase::ReadByDate() {
    RecordStore& store = databases_.store();
    const Handle h = handle();
    store.OrderByField(h, 0);
    std::vector<SummaryDay> days;
    days.reserve(static_cast<size_t>(store.RecordCount(h)));
    RecordStruct fields;
    for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) {
        fields = HoursSummaryRecord{}.ToStruct();
        store.ReadRecord(h, fields);
        days.push_back({store.RecordId(h), HoursSummaryRecord::FromStruct(std::move(fields))});
    }
    return days;
}

}  // namespace horavel::store
