// ParseDataDefinition and the texts built from it over arbitrary definitions.
#include <cstdlib>
#include <string_view>

#include "horavel/codec/schema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace horavel::codec;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Each input is parsed under both flavours, because they know different field letters.
    for (Flavour flavour : {Flavour::kDesktop, Flavour::kHotSync}) {
        auto parsed = ParseDataDefinition(text, flavour);
        if (!parsed.ok()) continue;
        const DataDefinition& d = parsed.value();
        // A successful parse must keep its counts and lists in agreement; a mismatch aborts so the
        // fuzzer keeps the input.
        if (d.names.size() != static_cast<size_t>(d.fieldCount) ||
            d.types.size() != d.names.size() ||
            d.keyNames.size() != static_cast<size_t>(d.keyCount))
            std::abort();
        // A long definition here can overflow the block's 16-bit offsets.
        auto schema = MakeSchema(text, true, "Fuzz", flavour);
        if (schema.ok()) (void)BuildSchemaBlock(schema.value());
    }
    // The table text built from the input is parsed again, and the raw input too, only to exercise
    // the parser.
    auto table = DesktopTableDefinition(text, true);
    if (table.ok()) (void)ParseTableDefinition(table.value());
    (void)ParseTableDefinition(text);
    return 0;
}
