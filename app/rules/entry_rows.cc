/*
 * Produces whole entries as text for grids and exported files: captions in the company's words,
 * one row of texts per entry, all entries read from the entries database, and an ISO date form.
 * EntryTextsOf shares one EntryNamer across the batch, so each code is searched once per call, and
 * it decides once whether time rates show to this employee. AllEntries walks the entries database
 * from first to last through the databases' entry reader.
 */
#include "app/rules/entry_rows.h"

#include <cstdio>

#include "app/rules/billing.h"
#include "app/rules/entry_list_fill.h"
#include "app/rules/formats.h"

namespace horavel::app {

namespace {

// The whole value, with at least the list's decimals: nothing of an odd quarter-hour or a
// fraction of a cent is lost on the way to a spreadsheet, and round values read as in the list.
std::string FormatExact(codec::Currency value, int listDecimals) {
    // Four decimals are written first, then trailing zeros are dropped down to the list's
    // decimals: 1.2500 with 2 gives 1.25, 1.2750 gives 1.275, and 3.0000 gives 3.00.
    std::string text = FormatFixed(value, 4);
    const size_t point = text.find('.');
    while (text.size() > point + 1 + listDecimals && text.back() == '0') text.pop_back();
    return text;
}

}  // namespace

EntryText EntryCaptions(const store::OptionSettings& options) {
    // Only the three label words are taken from the captions row, by their column indexes.
    const Row words =
        Captions(options.Customer_Label(), options.Project_Label(), options.Activity_Label());
    const std::string& customer = words[kCustomerColumn];
    const std::string& project = words[kProjectColumn];
    const std::string& activity = words[kActivityColumn];
    // The order matches EntryField from kEntryDate to kEntryDescription, 13 texts in all, so each
    // caption sits over the text EntryTexts puts at the same index.
    return {"Date",
            customer,
            customer + " Name",
            project,
            project + " Name",
            activity,
            activity + " Name",
            "T/E",
            "Billing Status",
            "Hours/Units",
            "Rate",
            "Amount",
            "Description"};
}

std::string BillingStatusCaption(const std::string& code) {
    std::string caption = BillingStatusText(code);
    // A code that has no caption comes back unchanged, and an empty code gives empty text either
    // way.
    return caption.empty() ? code : caption;
}

EntryText EntryTexts(const store::EntryRecord& entry, const EntryNames& names, bool showsTimeRates,
                     DateFormat date) {
    // An expense always shows its rate and amount; a time entry shows them only when
    // showsTimeRates says the list would.
    const bool showRates = names.expense || showsTimeRates;
    EntryText text(kEntryFieldCount);
    text[kEntryDate] = date(entry.Date);
    text[kEntryCustomer] = entry.Customer_Number;
    text[kEntryCustomerName] = names.customer;
    text[kEntryProject] = entry.Project_Number;
    text[kEntryProjectName] = names.project;
    text[kEntryActivity] = entry.Activity_Number;
    text[kEntryActivityName] = names.activity;
    text[kEntryKind] = names.expense ? "E" : "T";
    text[kEntryBillingStatus] = BillingStatusCaption(entry.Billing_Status);
    // Hours and amount keep at least two decimals and the rate three, as in the list; more appear
    // only when the value has them.
    text[kEntryHours] = FormatExact(entry.Hours, 2);
    text[kEntryRate] = showRates ? FormatExact(entry.Rate, 3) : "";
    text[kEntryAmount] = showRates ? FormatExact(entry.Amount, 2) : "";
    text[kEntryDescription] = entry.Description;
    return text;
}

std::vector<EntryText> EntryTextsOf(store::Databases& databases,
                                    const std::vector<store::EntryRecord>& entries,
                                    DateFormat date) {
    EntryNamer namer(databases);
    // Decided once for the batch, because the employee and the options are the same for every
    // entry.
    const bool showsTimeRates = ShowsTimeRates(databases.employee(), databases.options());
    std::vector<EntryText> texts;
    texts.reserve(entries.size());
    for (const store::EntryRecord& entry : entries) {
        // Because the namer remembers codes across entries, many entries for one customer search
        // the customers database once.
        texts.push_back(EntryTexts(entry, namer.Of(entry), showsTimeRates, date));
    }
    return texts;
}

std::vector<store::EntryRecord> AllEntries(store::Databases& databases) {
    store::RecordStore& s = databases.store();
    const store::Handle h = databases.handle(store::Db::kEntries);
    std::vector<store::EntryRecord> entries;
    // With the entries database closed the result is just empty, not an error.
    if (h == 0) return entries;
    for (s.MoveFirst(h); !s.AtEnd(h); s.MoveNext(h)) {
        store::EntryRecord entry;
        // ReadEntry is given no position, so it is called while the loop has the cursor on each
        // record in turn.
        if (!databases.ReadEntry(entry)) {
            // A single unreadable record ends the whole read, so a caller never gets a partial
            // list passed off as complete.
            throw store::StoreError(3021, "An entry cannot be read");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string FormatIsoDate(codec::DateTime date) {
    const codec::DateTime::Civil c = date.ToCivil();
    char text[16];
    // The year is zero-padded to four digits and month and day to two; snprintf truncates to the
    // buffer instead of writing past it.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
    return text;
}

}  // namespace horavel::app
