/*
 * Converts typed records to and from the store's record structures, which hold one member per
 * field in table order. ToStruct lists the members in that order. FromStruct hands the structure
 * to FieldReader, which checks the member count first, then takes each member in turn. It throws
 * StoreError 13 at the first mismatch, so the read calls must follow the same order as ToStruct
 * and the table.
 */
#include "store/records.h"

#include <string_view>
#include <utility>

namespace horavel::store {
namespace {

// Reads the members of a structure in order, refusing a structure whose shape differs from
// the record's: a table that does not match its definition is damaged data, not a record.
class FieldReader {
  public:
    FieldReader(RecordStruct& fields, std::string_view record, size_t expected)
        : fields_(fields), record_(record) {
        // Checked up front, so no read runs past the structure's end.
        if (fields.size() != expected) {
            throw StoreError(13, std::string(record) + " record has " +
                                     std::to_string(fields.size()) + " fields, expected " +
                                     std::to_string(expected));
        }
    }
    template <typename T>
    void operator()(T& member) {
        // get_if needs exactly the member's alternative: a Long where Currency is expected throws,
        // naming the field counted from 1.
        auto* value = std::get_if<T>(&fields_[next_]);
        if (value == nullptr) {
            throw StoreError(13, std::string(record_) + " record: field " +
                                     std::to_string(next_ + 1) + " has the wrong type");
        }
        // Swapped, not moved: a structure read into again keeps the texts' storage.
        std::swap(member, *value);
        ++next_;
    }

  private:
    RecordStruct& fields_;
    std::string_view record_;
    size_t next_ = 0;
};

}  // namespace

RecordStruct GlobalOptionsRecord::ToStruct() const {
    return {Last_Company, Entries_Exist, Employee};
}

GlobalOptionsRecord GlobalOptionsRecord::FromStruct(RecordStruct fields) {
    GlobalOptionsRecord r;
    // Three members: Last_Company, Entries_Exist, Employee.
    FieldReader read(fields, "GlobalOptions", 3);
    read(r.Last_Company);
    read(r.Entries_Exist);
    read(r.Employee);
    return r;
}

RecordStruct EntryRecord::ToStruct() const {
    return {Customer_Number,
            Project_Number,
            Activity_Number,
            Date,
            Billing_Status,
            Mgmt_Approval,
            Sec_Approval,
            On_Hold,
            Billing_Option,
            Multiplier_Number,
            Rate_Overridden,
            Reimburse,
            Hours,
            Rate,
            Amount,
            Multiplier_Factor,
            Exp_Markup_Percent,
            Exp_Markup_Amount,
            Description};
}

EntryRecord EntryRecord::FromStruct(RecordStruct fields) {
    EntryRecord r;
    // Delegates to TakeFields, which a caller can also call on one EntryRecord to refill it; the
    // structure then receives that record's previous members through the swap.
    r.TakeFields(fields);
    return r;
}

void EntryRecord::TakeFields(RecordStruct& fields) {
    EntryRecord& r = *this;
    // Nineteen members, read in exactly ToStruct's order.
    FieldReader read(fields, "Entries", 19);
    read(r.Customer_Number);
    read(r.Project_Number);
    read(r.Activity_Number);
    read(r.Date);
    read(r.Billing_Status);
    read(r.Mgmt_Approval);
    read(r.Sec_Approval);
    read(r.On_Hold);
    read(r.Billing_Option);
    read(r.Multiplier_Number);
    read(r.Rate_Overridden);
    read(r.Reimburse);
    read(r.Hours);
    read(r.Rate);
    read(r.Amount);
    read(r.Multiplier_Factor);
    read(r.Exp_Markup_Percent);
    read(r.Exp_Markup_Amount);
    read(r.Description);
}

RecordStruct HoursSummaryRecord::ToStruct() const {
    return {Date, Billable, NoCharge, DoNotBill, Amount};
}

HoursSummaryRecord HoursSummaryRecord::FromStruct(RecordStruct fields) {
    HoursSummaryRecord r;
    // Date comes first because it is field 0, the key that AddToDay searches with FindKey.
    FieldReader read(fields, "HoursSummary", 5);
    read(r.Date);
    read(r.Billable);
    read(r.NoCharge);
    read(r.DoNotBill);
    read(r.Amount);
    return r;
}

}  // namespace horavel::store
