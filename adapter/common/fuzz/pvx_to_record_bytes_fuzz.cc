// PvxToRecordBytes over arbitrary texts; whatever it packs must unpack again.
#include <cstdlib>
#include <string_view>

#include "fuzz_schemas.h"
#include "horavel/codec/record_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace horavel::codec;
    if (size < 2) return 0;
    const SchemaBlock schema = fuzz::PickSchema(data[0]);
    const Flavour flavour = fuzz::PickFlavour(data[0]);
    const uint8_t delimiter = data[1] == 0 ? kDefaultPvxDelimiter : data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    auto bytes = PvxToRecordBytes(text, schema, flavour, delimiter);
    if (!bytes.ok()) return 0;
    if (!RecordBytesToPvx(bytes.value(), schema, flavour, delimiter).ok()) std::abort();
    return 0;
}
