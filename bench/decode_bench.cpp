// Loading and decoding characters: a large realistic one and the
// pathological ones whose expansion must stay bounded in time and memory.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "character_files.h"
#include "model/charactor.h"
#include "model/decoded.h"

namespace {

using namespace karvelo;

// Each iteration loads a stored character from the text and decodes it, so the time covers both
// steps; the reported counter is the largest heap growth of any single iteration, not an average.
void DecodeText(benchmark::State& state, const std::string& file) {
    std::size_t peak = 0;
    for (auto _ : state) {
        // The peak is reset and the live bytes taken before the objects exist, so PeakHeapBytes()
        // minus `before` is only what loading and decoding added.
        bench::ResetPeakHeap();
        std::size_t before = bench::LiveHeapBytes();
        TTRPGCharactorData stored;
        stored.LoadFromText(file);
        TDecodedTRPGCharactorData decoded;
        decoded.Assign(stored);
        benchmark::DoNotOptimize(decoded.Message().Count());
        std::size_t used = bench::PeakHeapBytes() - before;
        if (used > peak) peak = used;
    }
    // Bytes to MiB: a peak of 3,145,728 bytes reports 3.0.
    state.counters["peak_heap_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

void BM_LoadAndDecode_10000Variables_10000Messages(benchmark::State& state) {
    // Static, so the large text is generated once, outside the timed loop, and shared by every run
    // of this benchmark.
    static const std::string file = bench::LargeCharacter(10000, 10000);
    DecodeText(state, file);
}
BENCHMARK(BM_LoadAndDecode_10000Variables_10000Messages)->Unit(benchmark::kMillisecond);

void BM_Decode_Doubling40(benchmark::State& state) {
    static const std::string file = bench::DoublingCharacter(40);
    DecodeText(state, file);
}
BENCHMARK(BM_Decode_Doubling40)->Unit(benchmark::kMillisecond);

void BM_Decode_Ring30(benchmark::State& state) {
    static const std::string file = bench::RingCharacter(30);
    DecodeText(state, file);
}
BENCHMARK(BM_Decode_Ring30)->Unit(benchmark::kMillisecond);

void BM_Decode_Chain20000(benchmark::State& state) {
    static const std::string file = bench::ChainCharacter(20000);
    DecodeText(state, file);
}
BENCHMARK(BM_Decode_Chain20000)->Unit(benchmark::kMillisecond);

}  // namespace
