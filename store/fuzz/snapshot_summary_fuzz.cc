// A snapshot's summary file as the listing finds it: whatever it holds, reading it either
// gives nothing or a summary that reads back the same once written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/snapshot_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto summary =
        horavel::store::ParseSummary(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!summary) return 0;
    if (horavel::store::ParseSummary(horavel::store::FormatSummary(*summary)) != summary) {
        std::abort();
    }
    return 0;
}
