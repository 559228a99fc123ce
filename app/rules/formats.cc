/*
 * Turns dates and currency values into the fixed text of the entry list and number boxes, and
 * reads typed numbers back. PutDigits fills a buffer from its end backwards, which lets the date
 * and number formatters build text right to left without reversing it. FormatEntryNumber works on
 * FormatFixed's output. ParseEntryNumber rebuilds a plain "-123.45" form before handing it to
 * codec::ParseCurrency.
 */
#include "app/rules/formats.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "horavel/codec/text_forms.h"

namespace horavel::app {

namespace {

// Writes `value` as exactly `width` digits ending at `end`, the leading ones zeros; returns
// where the digits begin.
char* PutDigits(char* end, uint64_t value, int width) {
    for (int i = 0; i < width; ++i, value /= 10) *--end = static_cast<char>('0' + value % 10);
    return end;
}

bool FourDigitYear(int year) {
    return year >= 0 && year <= 9999;
}

}  // namespace

std::string FormatListDate(codec::DateTime date) {
    const auto c = date.ToCivil();
    char text[24];
    if (!FourDigitYear(c.year)) {  // no stored date has such a year; the general form
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", c.month, c.day, c.year);
        return text;
    }
    // The list form is ten characters, "MM/dd/yyyy", written from the year back to the month.
    char* const end = text + 10;
    char* p = PutDigits(end, static_cast<uint64_t>(c.year), 4);
    *--p = '/';
    p = PutDigits(p, static_cast<uint64_t>(c.day), 2);
    *--p = '/';
    PutDigits(p, static_cast<uint64_t>(c.month), 2);
    return std::string(text, end);
}

std::string FormatSortableDate(codec::DateTime date) {
    const auto c = date.ToCivil();
    char text[24];
    if (!FourDigitYear(c.year)) {
        std::snprintf(text, sizeof text, "%04d%02d%02d", c.year, c.month, c.day);
        return text;
    }
    char* const end = text + 8;
    char* p = PutDigits(end, static_cast<uint64_t>(c.day), 2);
    p = PutDigits(p, static_cast<uint64_t>(c.month), 2);
    PutDigits(p, static_cast<uint64_t>(c.year), 4);
    return std::string(text, end);
}

std::string FormatFixed(codec::Currency value, int decimals) {
    uint64_t divisor = 1;
    // The ticks carry four decimal places, so the divisor drops the places not shown: 2 decimals
    // gives 100.
    for (int i = decimals; i < 4; ++i) divisor *= 10;
    const bool negative = value.ticks < 0;
    // Work on the magnitude in unsigned arithmetic so that the smallest value rounds too.
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(value.ticks) : static_cast<uint64_t>(value.ticks);
    // Rounds half away from zero: 1.005 is 10050 ticks, 10050 / 100 is 100 remainder 50, and 50 *
    // 2 >= 100 adds one, giving "1.01".
    const uint64_t scaled = magnitude / divisor + ((magnitude % divisor) * 2 >= divisor ? 1 : 0);
    uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    char text[32];
    char* const end = text + sizeof text;
    char* p = end;
    if (decimals > 0) {
        p = PutDigits(p, scaled % unit, decimals);
        *--p = '.';
    }
    uint64_t whole = scaled / unit;
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    // A value that rounds to zero gets no sign: -0.004 with 2 decimals prints "0.00".
    if (negative && scaled != 0) *--p = '-';
    return std::string(p, end);
}

std::string FormatEntryNumber(codec::Currency value, int decimals, std::string_view point) {
    std::string text = FormatFixed(value, decimals);
    const size_t zero = text[0] == '-' ? 1 : 0;
    // "0.50" becomes ".50" and "-0.50" becomes "-.50"; with 0 decimals, "0" stays as it is.
    if (decimals > 0 && text.compare(zero, 2, "0.") == 0) text.erase(zero, 1);
    if (point != ".") {
        if (const size_t dot = text.find('.'); dot != std::string::npos) {
            text.replace(dot, 1, point);
        }
    }
    return text;
}

std::optional<codec::Currency> ParseEntryNumber(std::string_view text, std::string_view point) {
    // An empty separator would match at every position and end the whole-number part at once.
    if (point.empty()) point = ".";
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    const bool commasGroup = point == ".";
    std::string plain;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain += text[i++];
    bool digits = false;
    for (; i < text.size() && text.compare(i, point.size(), point) != 0; ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            plain += c;
            digits = true;
        } else if (c != ',' || !commasGroup || !digits) {
            return std::nullopt;  // grouping commas follow the first digit
        }
    }
    if (i < text.size()) {
        plain += '.';
        for (i += point.size(); i < text.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
            plain += text[i];
            digits = true;
        }
    }
    // A sign or a separator alone has no digit and is refused.
    if (!digits) return std::nullopt;
    auto value = codec::ParseCurrency(plain);
    if (!value) return std::nullopt;
    return value.value();
}

}  // namespace horavel::app
