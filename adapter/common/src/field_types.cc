/*
 * Translates between field type codes and their definition letters, their encoded sizes and their
 * table-definition names. Letters S, C, L, I, D and T map in both flavours, while B, F and Y map
 * only in the HotSync flavour, and any other letter gives 0. Only five codes have names: Integer,
 * Boolean, Float and Byte have none, so FieldTypeName gives an empty view for them and
 * FieldTypeFromName never returns them.
 */
#include "horavel/codec/field_types.h"

#include <array>
#include <cctype>

namespace horavel::codec {
namespace {

struct TypeName {
    int32_t code;
    std::string_view name;
};

constexpr std::array<TypeName, 5> kTypeNames = {{
    {kFieldString, "String"},
    {kFieldCurrency, "Currency"},
    {kFieldLong, "Long"},
    {kFieldDouble, "Double"},
    {kFieldDate, "Date"},
}};

// ANSI bytes above 127 are negative as char, and std::tolower is defined only for values of
// unsigned char, hence the casts.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

int32_t FieldTypeFromLetter(char letter, Flavour flavour) {
    switch (letter) {
        case 'S':
            return kFieldString;
        case 'C':
            return kFieldCurrency;
        case 'L':
            return kFieldLong;
        case 'I':
            return kFieldInteger;
        case 'D':
            return kFieldDouble;
        case 'T':
            return kFieldDate;
        default:
            break;
    }
    if (flavour == Flavour::kHotSync) {
        switch (letter) {
            case 'B':
                return kFieldBoolean;
            case 'F':
                return kFieldFloat;
            case 'Y':
                return kFieldByte;
            default:
                break;
        }
    }
    return 0;
}

// A string counts 1 here, its terminator alone, because its text varies in length; FixedPartSize
// sums these sizes and EncodedSize adds the text. An unknown code gives 0.
int32_t EncodedFieldSize(int32_t code) {
    switch (code) {
        case kFieldByte:
        case kFieldString:
        case kFieldBoolean:
            return 1;
        case kFieldInteger:
            return 2;
        case kFieldLong:
        case kFieldFloat:
        case kFieldDate:
            return 4;
        case kFieldDouble:
        case kFieldCurrency:
            return 8;
        default:
            return 0;
    }
}

std::string_view FieldTypeName(int32_t code) {
    for (const auto& entry : kTypeNames) {
        if (entry.code == code) return entry.name;
    }
    return {};
}

int32_t FieldTypeFromName(std::string_view name) {
    for (const auto& entry : kTypeNames) {
        if (EqualsIgnoringCase(entry.name, name)) return entry.code;
    }
    return 0;
}

}  // namespace horavel::codec
