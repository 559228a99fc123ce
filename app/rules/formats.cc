#include "app/rules/formats.h"

#include <cstdio>
#include <cstdlib>

namespace horavel::app {

std::string FormatListDate(codec::DateTime date) {
    const auto c = date.ToCivil();
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", c.month, c.day, c.year);
    return text;
}

std::string FormatSortableDate(codec::DateTime date) {
    const auto c = date.ToCivil();
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", c.year, c.month, c.day);
    return text;
}

std::string FormatFixed(codec::Currency value, int decimals) {
    int64_t divisor = 1;
    for (int i = decimals; i < 4; ++i) divisor *= 10;
    const bool negative = value.ticks < 0;
    // Work on the magnitude in unsigned arithmetic so that the smallest value rounds too.
    uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(value.ticks) : static_cast<uint64_t>(value.ticks);
    const uint64_t d = static_cast<uint64_t>(divisor);
    uint64_t scaled = magnitude / d + ((magnitude % d) * 2 >= d ? 1 : 0);
    uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    std::string text = std::to_string(scaled / unit);
    if (decimals > 0) {
        std::string fraction = std::to_string(scaled % unit);
        text += "." + std::string(decimals - fraction.size(), '0') + fraction;
    }
    if (negative && scaled != 0) text.insert(0, "-");
    return text;
}

}  // namespace horavel::app
