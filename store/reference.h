#pragma once
// The databases the synchronisation side writes, read by field position. Their field lists
// come from the accounting system; only the positions below are relied on and any further
// fields are ignored. Positions are one-based, as the catalogue counts them (position 1 is
// always the `Key` field).

#include <array>
#include <string>

#include "store/record_store.h"

namespace horavel::store {

// The value of the current record's field at `position` as text; a String field as stored,
// any other type in its text form. Throws StoreError when the table has fewer fields.
std::string TextAt(RecordStore& store, Handle handle, int position);
// The field at `position` as currency: a Currency, Integer, Long or Double field as the number it
// holds (a Double rounded to four places), 0 for a field with no value. Throws StoreError 13
// for a field of any other type, and for a Double that is not a number or beyond the range.
Currency CurrencyAt(RecordStore& store, Handle handle, int position);

// The key text of a lookup: each part left-justified in a field of `width` blanks (a longer
// part is kept whole, as the accounting system's keys never hold one).
std::string PadKey(std::string_view part, size_t width);
inline constexpr size_t kCustomerKeyWidth = 15;
inline constexpr size_t kProjectKeyWidth = 15;
inline constexpr size_t kActivityKeyWidth = 15;
inline constexpr size_t kDivisionKeyWidth = 2;
inline constexpr size_t kEmployeeKeyWidth = 3;
inline constexpr size_t kMultiplierKeyWidth = 2;

struct CompanyRow {
    std::string code;  // position 2
    std::string name;  // position 3
    static CompanyRow Read(RecordStore& store, Handle handle);
};

struct CustomerRow {
    std::string number;    // 2
    std::string name;      // 3
    std::string division;  // 4
    std::string noCharge;  // 5
    Currency rate;         // 6
    static CustomerRow Read(RecordStore& store, Handle handle);
};

struct ProjectRow {
    std::string customer;     // 2
    std::string number;       // 3
    std::string description;  // 4
    Currency rate;            // 5
    static ProjectRow Read(RecordStore& store, Handle handle);
};

struct ActivityRow {
    std::string number;                // 2
    std::string description;           // 3
    std::string expense;               // 4: "Y" for an expense activity
    std::string noCharge;              // 7
    std::string defaultBillingStatus;  // 8
    Currency rate;                     // 9
    bool IsExpense() const { return expense == "Y"; }
    static ActivityRow Read(RecordStore& store, Handle handle);
};

struct DivisionRow {
    std::string code;  // 2
    Currency rate;     // 3
    static DivisionRow Read(RecordStore& store, Handle handle);
};

struct MultiplierRow {
    std::string code;         // 2
    std::string description;  // 3
    Currency factor;          // 4
    static MultiplierRow Read(RecordStore& store, Handle handle);
};

// The fourteen option settings of a company, copied from its Options record on company open.
struct OptionSettings {
    std::array<std::string, 14> fields;  // fields[0] is option field 1

    const std::string& Setup_Level() const { return fields[0]; }
    const std::string& Mgmt_Approval_Used() const { return fields[1]; }
    const std::string& Sec_Approval_Used() const { return fields[2]; }
    const std::string& Lock_Approved() const { return fields[3]; }
    const std::string& On_Hold_Used() const { return fields[4]; }
    const std::string& Billing_Options_Used() const { return fields[5]; }
    const std::string& Expenses_Allowed() const { return fields[6]; }
    const std::string& Employee_Label() const { return fields[7]; }
    const std::string& Customer_Label() const { return fields[8]; }
    const std::string& Project_Label() const { return fields[9]; }
    const std::string& Activity_Label() const { return fields[10]; }
    const std::string& Project_Required() const { return fields[11]; }
    const std::string& AccountingSystemName() const { return fields[12]; }  // trimmed
    const std::string& SyncOption() const { return fields[13]; }

    // Unlike the other reference records, the options record is read from its first field:
    // its fourteen String fields are the fourteen settings, in order.
    static OptionSettings Read(RecordStore& store, Handle handle);
};

// The signed-on employee's settings (Employee fields 2 to 8).
struct EmployeeSettings {
    std::string number;             // 2
    std::string name;               // 3
    std::string Approve_Flag_A;     // 4
    std::string Approve_Flag_B;     // 5
    std::string Approve_On_Hold;    // 6
    std::string Billing_Authority;  // 7
    Currency rate;                  // 8
    static EmployeeSettings Read(RecordStore& store, Handle handle);
};

}  // namespace horavel::store
