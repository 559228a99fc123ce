#include "app/rules/formats.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "horavel/codec/text_forms.h"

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

std::string FormatEntryNumber(codec::Currency value, int decimals) {
    std::string text = FormatFixed(value, decimals);
    const size_t zero = text[0] == '-' ? 1 : 0;
    if (decimals > 0 && text.compare(zero, 2, "0.") == 0) text.erase(zero, 1);
    return text;
}

std::optional<codec::Currency> ParseEntryNumber(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::string plain;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain += text[i++];
    bool digits = false;
    for (; i < text.size() && text[i] != '.'; ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            plain += c;
            digits = true;
        } else if (c != ',' || !digits) {
            return std::nullopt;  // grouping commas follow the first digit
        }
    }
    if (i < text.size()) {
        plain += text[i++];
        for (; i < text.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
            plain += text[i];
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    auto value = codec::ParseCurrency(plain);
    if (!value) return std::nullopt;
    return value.value();
}

}  // namespace horavel::app
