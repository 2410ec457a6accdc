/*
 * Replaces the global new and delete (plain and array, sized and unsized) so each block is
 * malloc'd with a header holding its requested size. Freeing subtracts that size from the live
 * total, and a compare-exchange loop raises the peak.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

// Each block carries its size in front, so delete knows what it frees.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t n) {
    void* raw = std::malloc(n + kHeader);
    if (!raw) throw std::bad_alloc();
    *static_cast<std::size_t*>(raw) = n;
    std::size_t live = g_live.fetch_add(n) + n;
    std::size_t peak = g_peak.load();
    // A failed exchange reloads peak, so the loop retries only while live is still above a peak
    // that another thread has raised in the meantime.
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    // The header is alignof(max_align_t) bytes, so the caller's pointer keeps malloc's alignment
    // while the size sits in front of it.
    return static_cast<char*>(raw) + kHeader;
}

void Free(void* p) noexcept {
    if (!p) return;
    void* raw = static_cast<char*>(p) - kHeader;
    g_live.fetch_sub(*static_cast<std::size_t*>(raw));
    std::free(raw);
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }

namespace karvelo::bench {

// Starts a new peak at the bytes live now, so the peak afterwards reflects only later growth.
void ResetPeakHeap() { g_peak.store(g_live.load()); }
std::size_t PeakHeapBytes() { return g_peak.load(); }
std::size_t LiveHeapBytes() { return g_live.load(); }

}  // namespace karvelo::bench
