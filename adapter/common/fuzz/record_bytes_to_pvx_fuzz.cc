// RecordBytesToPvx over arbitrary record bytes: never reads outside the record.
#include "fuzz_schemas.h"
#include "horavel/codec/record_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace horavel::codec;
    if (size < 1) return 0;
    const SchemaBlock schema = fuzz::PickSchema(data[0]);
    const Flavour flavour = fuzz::PickFlavour(data[0]);
    (void)RecordBytesToPvx(ByteView(data + 1, size - 1), schema, flavour, kDefaultPvxDelimiter);
    return 0;
}
