/*
 * Replaces the global operator new and delete so every allocation through them adds its usable
 * size to a live count, which raises a peak; the functions below read both counts or restart the
 * peak.
 */
#include "bench/heap_peak.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

}  // namespace

// The replaced operator new allocates with malloc, so free is its match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    const size_t now = liveBytes += malloc_usable_size(p);
    size_t peak = peakBytes.load();
    // On failure compare_exchange_weak reloads peak, so the loop stops once this or another thread
    // has stored a peak at or above now.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}

namespace horavel::bench {

size_t HeapInUse() {
    return liveBytes.load();
}

size_t HeapPeak() {
    return peakBytes.load();
}

void ResetHeapPeak() {
    peakBytes = liveBytes.load();
}

}  // namespace horavel::bench
