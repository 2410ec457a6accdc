// Loading and decoding every awkward kind of character file at 1 MB, at the
// largest size a character file may have (kMaxCharactorFileBytes) and at
// 5 MB, each printed beside the typical character of the same size measured
// in the same run: CPU time of one load and decode (ms), its ratio to the
// typical file's (x_typical), and the peak heap it needs (peak_MiB).
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <new>
#include <string>

#include "alloc_counter.h"
#include "awkward_files.h"
#include "model/charactor.h"
#include "model/decoded.h"

namespace {

using namespace karvelo;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time of the typical file of each size, as measured in this run.
std::map<std::size_t, double>& TypicalSeconds() {
    static std::map<std::size_t, double> seconds;
    return seconds;
}

void LoadAndDecode(benchmark::State& state, const bench::AwkwardKind& kind, std::size_t bytes) {
    const std::string file = kind.make(bytes);
    double cpu = 0;
    std::size_t peak = 0;
    try {
        for (auto _ : state) {
            bench::ResetPeakHeap();
            const std::size_t before = bench::LiveHeapBytes();
            const double start = ThreadCpuSeconds();
            {
                TTRPGCharactorData stored;
                stored.LoadFromText(file);
                TDecodedTRPGCharactorData decoded;
                decoded.Assign(stored);
                benchmark::DoNotOptimize(decoded.Message().Count());
            }
            cpu += ThreadCpuSeconds() - start;
            const std::size_t used = bench::PeakHeapBytes() - before;
            if (used > peak) peak = used;
        }
    } catch (const std::bad_alloc&) {
        state.SkipWithError("std::bad_alloc");
        return;
    }
    const double perRun = cpu / static_cast<double>(state.iterations());
    if (kind.make == bench::TypicalCharacter) TypicalSeconds()[bytes] = perRun;
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
    state.counters["ms"] = perRun * 1e3;
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    const auto typical = TypicalSeconds().find(bytes);
    if (typical != TypicalSeconds().end() && typical->second > 0)
        state.counters["x_typical"] = perRun / typical->second;
}

// Each size's typical file first, so that the others can be set beside it.
const bool registered = [] {
    const struct {
        std::size_t bytes;
        const char* name;
    } sizes[] = {{1'000'000, "1MB"}, {kMaxCharactorFileBytes, "Limit"}, {5'000'000, "5MB"}};
    for (const auto& [bytes, sizeName] : sizes) {
        for (const bench::AwkwardKind& kind : bench::AwkwardKinds()) {
            const std::string name = std::string("LoadAndDecode/") + sizeName + "/" + kind.name;
            benchmark::RegisterBenchmark(name.c_str(), [&kind, bytes](benchmark::State& state) {
                LoadAndDecode(state, kind, bytes);
            })->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
