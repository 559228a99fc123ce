#include "store/record_store.h"

namespace horavel::store {

// Each byte shifts the earlier ones up eight bits, so the first character lands highest.
uint32_t PackCode(std::string_view code) {
    if (code.size() != 4) return 0;
    uint32_t value = 0;
    for (unsigned char c : code) value = value * 256 + c;
    return value;
}

}  // namespace horavel::store
