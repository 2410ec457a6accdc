#pragma once
// Heap use of the benchmark process, counted by replacing the global
// operator new/delete: the bytes live now and the peak since the last reset.
#include <cstddef>

namespace karvelo::bench {

void ResetPeakHeap();
std::size_t PeakHeapBytes();
std::size_t LiveHeapBytes();

}  // namespace karvelo::bench
