#pragma once
// The heap a benchmark's work holds at its peak, counted through operator new, which the
// benchmark binary that links horavel_bench_heap replaces: every allocation of C++ code is
// counted at its usable size. Allocations made with malloc directly (a C library's) are not;
// such a library's own count is added beside it.

#include <cstddef>

namespace horavel::bench {

// Bytes held now.
size_t HeapInUse();
// The most held since the last reset.
size_t HeapPeak();
// Starts the peak again from what is held now.
void ResetHeapPeak();

}  // namespace horavel::bench
