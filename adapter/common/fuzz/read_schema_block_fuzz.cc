// ReadSchemaBlock over arbitrary bytes: never reads outside the block, and a block it reads
// and can rebuild reads back the same.
#include <cstdlib>

#include "horavel/codec/schema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace horavel::codec;
    auto schema = ReadSchemaBlock(ByteView(data, size));
    if (!schema.ok()) return 0;
    auto rebuilt = BuildSchemaBlock(schema.value());
    if (!rebuilt.ok()) return 0;
    auto again = ReadSchemaBlock(rebuilt.value());
    if (!again.ok()) std::abort();
    // Without the signature a block has no fields and no name; rebuilding adds the signature.
    if (schema.value().fieldCount > 0 && !(again.value() == schema.value())) std::abort();
    return 0;
}
