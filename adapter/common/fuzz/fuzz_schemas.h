/*
 * Turns one selector byte into a schema and a flavour for the record fuzz targets; bit 7 chooses
 * the flavour in both functions.
 */
#pragma once
// A few schemas the record fuzz targets choose from with their first input byte.

#include <cstddef>
#include <cstdint>

#include "horavel/codec/schema.h"

namespace horavel::codec::fuzz {

inline SchemaBlock PickSchema(uint8_t selector) {
    static const char* const kDefinitions[] = {
        "S:Name+L:Qty",           "*S:Id+C:Amount+T:When",
        "I:Small+D:Ratio+S:Text", "B:Flag+C:Rate+T:Day+S:Note",
        "X:Odd+S:After",          "Y:Byte+F:Float",
    };
    constexpr size_t kCount = sizeof kDefinitions / sizeof kDefinitions[0];
    const Flavour flavour = (selector & 0x80) ? Flavour::kHotSync : Flavour::kDesktop;
    // Bit 6 adds the leading Key field and the low seven bits pick a definition: selector 0xC3
    // gives HotSync, a key, and 67 % 6 = 1, the second definition.
    return MakeSchema(kDefinitions[(selector & 0x7F) % kCount], (selector & 0x40) != 0, "Fuzz",
                      flavour)
        .value();
}

inline Flavour PickFlavour(uint8_t selector) {
    return (selector & 0x80) ? Flavour::kHotSync : Flavour::kDesktop;
}

}  // namespace horavel::codec::fuzz
