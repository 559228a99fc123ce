// Reading the reference databases by field position: a rate or factor the sync side wrote as
// any numeric type is read as that number, and a field that holds no number is refused by name.

#include "store/reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/catalogue.h"
#include "store/testing/memory_record_store.h"

namespace horavel::store {
namespace {

using testing::MemoryRecordStore;

// A one-record database whose second field has `type` and holds `value`.
Handle OneRecord(MemoryRecordStore& store, const std::string& type, const FieldValue& value) {
    // Each call builds a fresh database in the given memory store, so every case starts from
    // exactly one committed record.
    const Handle h = store.CreateDatabase("/data/ABCCustomers-Hrvl", PackCode(kTypeCode),
                                          PackCode(kCreatorCode));
    // Key is field 1, so the rate under test sits at position 2, the position every case reads.
    store.CreateTable(h, "ABCCustomers-Hrvl", "Key String, Rate " + type + ",");
    store.AddRecord(h);
    EXPECT_TRUE(store.WriteRecord(h, {std::string("01ACME"), value}));
    EXPECT_TRUE(store.UpdateRecord(h));
    // CurrencyAt reads the current record, so the cursor is put on it after the commit.
    store.MoveFirst(h);
    return h;
}

TEST(CurrencyAt, EveryNumericTypeIsReadAsTheNumberItHolds) {
    struct Case {
        const char* type;
        FieldValue value;
        // Expected value in ticks of one ten-thousandth: the Double 125.5 becomes 1,255,000 and
        // the Long 95 becomes 950,000.
        int64_t ticks;
    } cases[] = {
        {"Currency", Currency{1255000}, 1255000},
        {"Double", 125.5, 1255000},
        {"Double", 0.58, 5800},    // not 5799: the nearest four-place value
        {"Double", -0.00005, -1},  // half away from zero
        {"Double", 0.0, 0},
        {"Long", int32_t{95}, 950000},
        {"Long", int32_t{-3}, -30000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.ticks));
        // A new store per case keeps handles and database names from colliding between cases.
        MemoryRecordStore store;
        const Handle h = OneRecord(store, c.type, c.value);
        EXPECT_EQ(CurrencyAt(store, h, 2), Currency{c.ticks});
    }
}

TEST(CurrencyAt, AFieldThatHoldsNoNumberIsRefusedWithItsPositionAndType) {
    struct Case {
        const char* type;
        FieldValue value;
        const char* what;
    } cases[] = {
        {"String", std::string("125.50"), "Field 2 holds a String, not a number."},
        {"String", std::string(), "Field 2 holds a String, not a number."},
        {"Date", DateTime::FromCivil(2024, 3, 15), "Field 2 holds a Date, not a number."},
        {"Double", std::numeric_limits<double>::quiet_NaN(),
         "Field 2 holds a Double that is no number."},
        {"Double", 1e300, "Field 2 holds a Double beyond the range of currency."},
        {"Double", -1e300, "Field 2 holds a Double beyond the range of currency."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRecordStore store;
        const Handle h = OneRecord(store, c.type, c.value);
        // Every refusal is a StoreError numbered 13; an empty string is refused like any other
        // text rather than read as zero, and 1e300 overflows the 64-bit tick count once scaled.
        try {
            (void)CurrencyAt(store, h, 2);
            // Reached only if CurrencyAt returns, which no case in the table allows.
            ADD_FAILURE() << "read as a number";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.number(), 13);
            EXPECT_STREQ(e.what(), c.what);
        }
    }
}

TEST(CurrencyAt, ACustomerWhoseRateIsADoubleKeepsItsRate) {
    MemoryRecordStore store;
    const Handle h = store.CreateDatabase("/data/ABCCustomers-Hrvl", PackCode(kTypeCode),
                                          PackCode(kCreatorCode));
    // Rate is the sixth field here, written as a Double, as the sync side may write it.
    store.CreateTable(h, "ABCCustomers-Hrvl",
                      "Key String, Customer_Number String, Customer_Name String, Division String, "
                      "No_Charge String, Rate Double,");
    store.AddRecord(h);
    ASSERT_TRUE(store.WriteRecord(
        h, {PadKey("01ACME", kCustomerKeyWidth), std::string("01ACME"), std::string("Acme Tooling"),
            std::string("01"), std::string("N"), 110.0}));
    ASSERT_TRUE(store.UpdateRecord(h));
    store.MoveFirst(h);
    // The row reader takes 110.0 as 1,100,000 ticks rather than refusing the Double.
    EXPECT_EQ(CustomerRow::Read(store, h).rate, Currency{1100000});
}

}  // namespace
}  // namespace horavel::store
