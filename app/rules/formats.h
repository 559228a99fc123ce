#pragma once
// The fixed text forms of the entry list: dates as "MM/dd/yyyy" to read and "yyyymmdd" to
// sort, numbers with a fixed count of decimals.

#include <string>

#include "horavel/codec/values.h"

namespace horavel::app {

std::string FormatListDate(codec::DateTime date);      // "03/05/2024"
std::string FormatSortableDate(codec::DateTime date);  // "20240305"
// The value rounded half away from zero to `decimals` (0 to 4) places, "." as the point, no
// grouping: 1.5 with 2 decimals is "1.50".
std::string FormatFixed(codec::Currency value, int decimals);

}  // namespace horavel::app
