#pragma once
// Field type codes and their letters in data-definition strings.

#include <cstdint>
#include <string_view>

namespace horavel::codec {

enum FieldType : int32_t {
    kFieldByte = 1,      // "Y", no conversion
    kFieldInteger = 2,   // "I"
    kFieldLong = 3,      // "L"
    kFieldFloat = 4,     // "F", no conversion
    kFieldString = 5,    // "S"
    kFieldBoolean = 6,   // "B", HotSync flavour only
    kFieldDate = 7,      // "T"
    kFieldDouble = 8,    // "D"
    kFieldCurrency = 9,  // "C"
};

// The desktop adapter converts Integer, Long, String, Date, Double and Currency; the HotSync
// adapter adds Boolean and knows the letters "B", "F" and "Y".
enum class Flavour { kDesktop, kHotSync };

// The code of a definition letter, 0 when the flavour does not know it. Case-sensitive.
int32_t FieldTypeFromLetter(char letter, Flavour flavour);

// Bytes a field of this code takes in a record's fixed part (a String counts 1), 0 for an
// unknown code.
int32_t EncodedFieldSize(int32_t code);

// The name of a code in desktop table definitions: "String", "Currency", "Long", "Double",
// "Date"; empty for codes that have none. FieldTypeFromName is its inverse (0 when unknown).
std::string_view FieldTypeName(int32_t code);
int32_t FieldTypeFromName(std::string_view name);

}  // namespace horavel::codec
