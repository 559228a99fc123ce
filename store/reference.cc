/*
 * Reads the synchronisation side's reference databases by one-based field position. FieldAt checks
 * a position against the table's field count and fetches that field of the current record. TextAt
 * and CurrencyAt then turn the variant value into text or currency. Each Row::Read builds one row
 * from the record the handle is on, so the caller must position the handle first. A position the
 * table lacks throws StoreError 9, and no row is returned.
 */
#include "store/reference.h"

#include <cmath>
#include <variant>

#include "horavel/codec/text_forms.h"

namespace horavel::store {
namespace {

// Positions are one-based here and zero-based in the store, hence position - 1 below. Checking
// against FieldCount first turns a short table into a StoreError 9 that names both numbers, e.g.
// position 9 asked of an eight-field table.
FieldValue FieldAt(RecordStore& store, Handle handle, int position) {
    const int32_t count = store.FieldCount(handle);
    if (position < 1 || position > count) {
        throw StoreError(9, "The database has " + std::to_string(count) + " fields; field " +
                                std::to_string(position) + " is needed");
    }
    FieldValue value;
    store.GetField(handle, position - 1, value);
    return value;
}

// Strips spaces (not tabs) from both ends: "  ABC " gives "ABC", and an empty or all-blank text
// gives the empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string TextAt(RecordStore& store, Handle handle, int position) {
    const FieldValue value = FieldAt(store, handle, position);
    // Each alternative of the value gets its own text form; the final branch takes whatever
    // alternatives remain through FormatInteger.
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, double>) {
                return codec::FormatDouble(v);
            } else if constexpr (std::is_same_v<T, Currency>) {
                return codec::FormatCurrency(v);
            } else if constexpr (std::is_same_v<T, DateTime>) {
                return codec::FormatDate(v);
            } else {
                return codec::FormatInteger(v);
            }
        },
        value);
}

Currency CurrencyAt(RecordStore& store, Handle handle, int position) {
    const FieldValue value = FieldAt(store, handle, position);
    // The sync side may write a rate or factor as any numeric type; each is taken as the
    // number it holds. Anything else would be read as a rate the record does not have, so it
    // is refused, naming the field.
    const std::string field = "Field " + std::to_string(position) + " holds ";
    return std::visit(
        [&](const auto& v) -> Currency {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Currency>) {
                return v;
            } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t>) {
                // An integer is taken as whole currency units and scaled to ticks in 64 bits, so
                // even the largest Long cannot overflow.
                return {int64_t{v} * Currency::kScale};
            } else if constexpr (std::is_same_v<T, double>) {
                if (std::isnan(v)) throw StoreError(13, field + "a Double that is no number.");
                // Rounded to four places, half away from zero.
                const double ticks = std::round(v * Currency::kScale);
                constexpr double kLimit = 9.2e18;  // within int64_t
                // The limit sits just below the int64_t maximum so the cast below is defined;
                // written as a negated comparison, it also refuses infinities.
                if (!(std::fabs(ticks) < kLimit)) {
                    throw StoreError(13, field + "a Double beyond the range of currency.");
                }
                return {static_cast<int64_t>(ticks)};
            } else if constexpr (std::is_same_v<T, std::monostate>) {
                return {};  // no value of its own
            } else {
                // The names are looked up by the value's alternative index, only to word the
                // message.
                static constexpr const char* kTypes[] = {"", "", "", "String", "Boolean", "Date"};
                throw StoreError(13, field + "a " + kTypes[value.index()] + ", not a number.");
            }
        },
        value);
}

// Pads on the right with spaces to exactly `width`: "AB" at width 3 becomes "AB ", while a part
// already that long or longer is returned unchanged.
std::string PadKey(std::string_view part, size_t width) {
    std::string key(part);
    if (key.size() < width) key.append(width - key.size(), ' ');
    return key;
}

// Each Read skips position 1, the key, and takes the listed positions of the current record; a
// table with too few fields throws from FieldAt.
CompanyRow CompanyRow::Read(RecordStore& store, Handle handle) {
    return {TextAt(store, handle, 2), TextAt(store, handle, 3)};
}

CustomerRow CustomerRow::Read(RecordStore& store, Handle handle) {
    return {TextAt(store, handle, 2), TextAt(store, handle, 3), TextAt(store, handle, 4),
            TextAt(store, handle, 5), CurrencyAt(store, handle, 6)};
}

ProjectRow ProjectRow::Read(RecordStore& store, Handle handle) {
    return {TextAt(store, handle, 2), TextAt(store, handle, 3), TextAt(store, handle, 4),
            CurrencyAt(store, handle, 5)};
}

ActivityRow ActivityRow::Read(RecordStore& store, Handle handle) {
    // Positions 5 and 6 of an activity are not read.
    return {TextAt(store, handle, 2), TextAt(store, handle, 3), TextAt(store, handle, 4),
            TextAt(store, handle, 7), TextAt(store, handle, 8), CurrencyAt(store, handle, 9)};
}

DivisionRow DivisionRow::Read(RecordStore& store, Handle handle) {
    return {TextAt(store, handle, 2), CurrencyAt(store, handle, 3)};
}

MultiplierRow MultiplierRow::Read(RecordStore& store, Handle handle) {
    return {TextAt(store, handle, 2), TextAt(store, handle, 3), CurrencyAt(store, handle, 4)};
}

OptionSettings OptionSettings::Read(RecordStore& store, Handle handle) {
    OptionSettings options;
    // Reads positions 1 to 14 into fields[0] to fields[13]; a table with fewer than fourteen
    // fields throws StoreError 9.
    for (int i = 0; i < 14; ++i) options.fields[i] = TextAt(store, handle, i + 1);
    // Only option field 13, the accounting system's name, is trimmed of blanks; the other settings
    // keep any padding.
    options.fields[12] = Trimmed(options.fields[12]);
    return options;
}

EmployeeSettings EmployeeSettings::Read(RecordStore& store, Handle handle) {
    return {TextAt(store, handle, 2),    TextAt(store, handle, 3), TextAt(store, handle, 4),
            TextAt(store, handle, 5),    TextAt(store, handle, 6), TextAt(store, handle, 7),
            CurrencyAt(store, handle, 8)};
}

}  // namespace horavel::store
