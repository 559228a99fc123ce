#pragma once
// The fixed text forms of the entry list: dates as "MM/dd/yyyy" to read and "yyyymmdd" to
// sort, numbers with a fixed count of decimals.

#include <optional>
#include <string>
#include <string_view>

#include "horavel/codec/values.h"

namespace horavel::app {

std::string FormatListDate(codec::DateTime date);      // "03/05/2024"
std::string FormatSortableDate(codec::DateTime date);  // "20240305"
// The value rounded half away from zero to `decimals` (0 to 4) places, "." as the point, no
// grouping: 1.5 with 2 decimals is "1.50".
std::string FormatFixed(codec::Currency value, int decimals);

// The number boxes of the entry area: as FormatFixed, without the zero before the point for
// values below 1 (.50 hours, a zero rate .000), with `point` as the decimal separator (the
// user's locale's).
std::string FormatEntryNumber(codec::Currency value, int decimals, std::string_view point = ".");
// A number typed into a number box: blanks around, an optional sign, digits, an optional
// decimal separator `point` and decimals, rounded to four places. Where the separator is "."
// grouping commas may follow the first digit; where it is anything else, no grouping is taken,
// so that "1.5" is never read as 15. Nothing for any other text, for a value beyond the currency
// range, and for "" or a lone separator (which the boxes take as 0 themselves).
std::optional<codec::Currency> ParseEntryNumber(std::string_view text,
                                                std::string_view point = ".");

}  // namespace horavel::app
