/*
 * Implements the lookup's search rules. Text is turned into Windows-1252 and upper-cased byte by
 * byte, so that comparisons follow the store's order. SearchKey shapes the typed text by the
 * choice's form before FindKey gets it. SortsBefore compares a record's field with that key: text
 * by folded and then exact order, numbers by parsed value.
 */
#include "app/rules/lookup_search.h"

#include "app/rules/formats.h"
#include "horavel/codec/windows1252.h"
#include "store/reference.h"

namespace horavel::app {
namespace {

// Windows-1252 letters folded to upper case, as the store compares text.
char FoldAnsi(char c) {
    const auto u = static_cast<unsigned char>(c);
    // ASCII and accented lower-case letters sit 32 above their capitals; 0xF7, inside that range,
    // is left as it is.
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return static_cast<char>(u - 32);
    switch (u) {
        case 0x9A:  // s caron
        case 0x9C:  // oe
        case 0x9E:  // z caron
            return static_cast<char>(u - 0x10);
        case 0xFF:  // y diaeresis
            return static_cast<char>(0x9F);
        default:
            return c;
    }
}

std::string FoldedAnsi(std::string_view utf8) {
    std::string ansi = codec::Utf8ToAnsi(utf8);
    for (char& c : ansi) c = FoldAnsi(c);
    return ansi;
}

int CompareText(std::string_view value, std::string_view key) {
    const std::string a = FoldedAnsi(value);
    const std::string b = FoldedAnsi(key);
    // Unsigned comparison: Windows-1252 letters above 127 sort after the ASCII ones.
    const int folded = std::string_view(a).compare(b);
    if (folded != 0) return folded;
    // When the folded texts are equal, the exact bytes break the tie, so "ABC" sorts before "abc"
    // (0x41 < 0x61).
    return codec::Utf8ToAnsi(value).compare(codec::Utf8ToAnsi(key));
}

}  // namespace

std::string FoldedUpper(std::string_view text) {
    return codec::AnsiToUtf8(FoldedAnsi(text));
}

std::optional<std::string> SearchKey(const LookupByChoice& choice, std::string_view text,
                                     std::string_view projectCustomer) {
    switch (choice.form) {
        case SearchForm::kPaddedKey: {
            std::string key = store::PadKey(text, choice.keyWidth);
            if (!projectCustomer.empty())
                key = store::PadKey(projectCustomer, store::kCustomerKeyWidth) + key;
            return key;
        }
        case SearchForm::kText:
            return std::string(text);
        case SearchForm::kBillingStatus:
            if (text == "B") return "1";
            if (text == "N") return "2";
            if (text == "D") return "3";
            // Any other text is passed on as typed.
            return std::string(text);
        case SearchForm::kNumber: {
            const auto number = ParseEntryNumber(text);
            // A factor that does not parse gives no key at all.
            if (!number) return std::nullopt;
            return FormatFixed(*number, 4);
        }
    }
    return std::nullopt;
}

bool SortsBefore(const codec::FieldValue& value, std::string_view key) {
    if (const auto* text = std::get_if<std::string>(&value)) return CompareText(*text, key) < 0;
    if (const auto* number = std::get_if<codec::Currency>(&value)) {
        const auto wanted = ParseEntryNumber(key);
        // A key that is no number has nothing sorting before it.
        return wanted && *number < *wanted;
    }
    // A field value that is neither text nor a number never sorts before the key.
    return false;
}

}  // namespace horavel::app
