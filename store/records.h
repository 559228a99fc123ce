#pragma once
// The record structures through which the program reads and writes its own databases. Their
// members follow the tables' fields one to one, in field order, because the store fills and
// reads a structure by field position.

#include <string>

#include "horavel/codec/field_codec.h"
#include "store/record_store.h"

namespace horavel::store {

// GlobalOptions-Hrvl: at most one record.
struct GlobalOptionsRecord {
    std::string Last_Company;
    std::string Entries_Exist;
    std::string Employee;

    RecordStruct ToStruct() const;
    static GlobalOptionsRecord FromStruct(RecordStruct fields);
};

// A date field's value until one is set, as the store's new records have it: the first day a
// record can hold.
inline constexpr DateTime kEmptyDate = codec::kFirstStorableDate;

// <company>Entries-Hrvl: one time or expense entry.
struct EntryRecord {
    std::string Customer_Number;
    std::string Project_Number;
    std::string Activity_Number;
    DateTime Date = kEmptyDate;
    std::string Billing_Status;
    std::string Mgmt_Approval;
    std::string Sec_Approval;
    std::string On_Hold;
    std::string Billing_Option;
    std::string Multiplier_Number;
    std::string Rate_Overridden;
    std::string Reimburse;
    Currency Hours;
    Currency Rate;
    Currency Amount;
    Currency Multiplier_Factor;
    Currency Exp_Markup_Percent;
    Currency Exp_Markup_Amount;
    std::string Description;

    RecordStruct ToStruct() const;
    static EntryRecord FromStruct(RecordStruct fields);
    friend bool operator==(const EntryRecord&, const EntryRecord&) = default;
};

// <company>HoursSummary-Hrvl: the scratch totals per day.
struct HoursSummaryRecord {
    DateTime Date = kEmptyDate;
    Currency Billable;
    Currency NoCharge;
    Currency DoNotBill;
    Currency Amount;

    RecordStruct ToStruct() const;
    static HoursSummaryRecord FromStruct(RecordStruct fields);
};

}  // namespace horavel::store
