// Importing characters from web tables: time and peak heap of an import as
// large as one may be (the limit), against two baselines from the same run:
// copying the text once, and parsing it into nlohmann's document (what a
// DOM parse would cost); and the texts that are refused early (50 MB), or
// that are mostly line breaks, nesting or ignored objects.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "alloc_counter.h"
#include "model/exchange.h"

namespace {

using namespace karvelo;

// A character JSON of about `bytes` bytes within the item limit: status,
// 900 params and 9000 long command lines, in Japanese (UTF-8).
std::string BigSheet(std::size_t bytes) {
    // The status and params part has a fixed size; what remains of `bytes` is split evenly over
    // the 9000 command lines.
    std::string params, line, commands;
    const std::string param = reinterpret_cast<const char*>(u8R"({"label":"技能","value":"75"},)");
    for (int i = 0; i < 900; ++i) params += param;
    // Drops the comma left after the last param so the array stays valid JSON.
    params.pop_back();
    const std::size_t lineBytes = (bytes - params.size()) / 9000;
    const std::string piece = reinterpret_cast<const char*>(u8"CCB<={技能} 【技能ロール】");
    while (line.size() + piece.size() < lineBytes - 2) line += piece;
    // "\\n" puts a backslash and an n in the text, the JSON escape for a line break, so the
    // commands field decodes to 9000 lines.
    for (int i = 0; i < 9000; ++i) commands += line + "\\n";
    return reinterpret_cast<const char*>(
               u8R"({"kind":"character","data":{"name":"探索者","status":[)"
               u8R"({"label":"HP","value":10,"max":12}],"params":[)") +
           params + R"(],"commands":")" + commands + R"("}})";
}

// A chat palette of `lines` lines.
std::string BigPalette(std::size_t lines) {
    std::string text;
    const std::string line = reinterpret_cast<const char*>(u8"CCB<={技能} 【技能ロール】\r\n");
    for (std::size_t i = 0; i < lines; ++i) text += line;
    return text;
}

template <typename Fn>
void Measure(benchmark::State& state, const std::string& text, Fn fn) {
    // Same pattern as the decode benchmarks: the worst heap growth of any iteration, measured from
    // the live bytes before fn runs.
    std::size_t peak = 0;
    for (auto _ : state) {
        bench::ResetPeakHeap();
        const std::size_t before = bench::LiveHeapBytes();
        fn();
        const std::size_t used = bench::PeakHeapBytes() - before;
        if (used > peak) peak = used;
    }
    state.counters["input_MiB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["peak_heap_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    // Heap peak per input byte: 2.0 means the work needed twice the text's size at its highest.
    state.counters["peak_per_input"] = static_cast<double>(peak) / static_cast<double>(text.size());
}

const std::string& Sheet() {
    // The budget passed to BigSheet leaves 1024 bytes below kMaxImportBytes for the JSON wrapped
    // around the params and commands.
    static const std::string text = BigSheet(kMaxImportBytes - 1024);
    return text;
}

void BM_Baseline_CopyText(benchmark::State& state) {
    Measure(state, Sheet(), [] {
        std::string copy = Sheet();
        benchmark::DoNotOptimize(copy.data());
    });
}
BENCHMARK(BM_Baseline_CopyText)->Unit(benchmark::kMillisecond);

void BM_Baseline_JsonDocument(benchmark::State& state) {
    Measure(state, Sheet(), [] {
        nlohmann::json doc = nlohmann::json::parse(Sheet());
        benchmark::DoNotOptimize(doc.size());
    });
}
BENCHMARK(BM_Baseline_JsonDocument)->Unit(benchmark::kMillisecond);

void BM_Import_Json_AtTheLimit(benchmark::State& state) {
    Measure(state, Sheet(), [] {
        ImportedCharactor c = ImportCharactor(Sheet(), ExchangeFormat::Json);
        benchmark::DoNotOptimize(c.commands.size());
    });
}
BENCHMARK(BM_Import_Json_AtTheLimit)->Unit(benchmark::kMillisecond);

void BM_ImportAndApply_Json_AtTheLimit(benchmark::State& state) {
    Measure(state, Sheet(), [] {
        TTRPGCharactorData c;
        ApplyImport(c, ImportCharactor(Sheet(), ExchangeFormat::Json), ImportMode::Replace);
        benchmark::DoNotOptimize(c.Message().Count());
    });
}
BENCHMARK(BM_ImportAndApply_Json_AtTheLimit)->Unit(benchmark::kMillisecond);

void BM_Import_Palette_AtTheItemLimit(benchmark::State& state) {
    // Exactly kMaxImportItems lines, one command each.
    static const std::string text = BigPalette(kMaxImportItems);
    Measure(state, text, [] {
        ImportedCharactor c = ImportCharactor(text, ExchangeFormat::ChatPalette);
        benchmark::DoNotOptimize(c.commands.size());
    });
}
BENCHMARK(BM_Import_Palette_AtTheItemLimit)->Unit(benchmark::kMillisecond);

// The import is expected to throw ImportError; the timing and heap peak cover the work done before
// the refusal.
void Refused(benchmark::State& state, const std::string& text, ExchangeFormat format) {
    Measure(state, text, [&] {
        try {
            ImportCharactor(text, format);
        } catch (const ImportError& e) {
            benchmark::DoNotOptimize(e.what());
        }
    });
}

void BM_Refused_50MB(benchmark::State& state) {
    // (50 << 20) / 38 is 1,379,705 lines; at 37 UTF-8 bytes each, about 51 million bytes, left to
    // Auto to identify.
    static const std::string text = BigPalette((std::size_t{50} << 20) / 38);
    Refused(state, text, ExchangeFormat::Auto);
}
BENCHMARK(BM_Refused_50MB)->Unit(benchmark::kMillisecond);

void BM_Import_LineBreaksOnly(benchmark::State& state) {
    // Nothing but line breaks up to just under the limit, then a single command on the last line.
    static const std::string text = std::string(kMaxImportBytes - 8, '\n') + "2d6";
    Measure(state, text, [] {
        ImportedCharactor c = ImportCharactor(text, ExchangeFormat::ChatPalette);
        benchmark::DoNotOptimize(c.commands.size());
    });
}
BENCHMARK(BM_Import_LineBreaksOnly)->Unit(benchmark::kMillisecond);

void BM_Refused_DeepNesting(benchmark::State& state) {
    // After the short header, every byte opens another array and none is closed, so the nesting
    // depth grows with the text's length.
    static const std::string text = R"({"kind":"character","x":)" + std::string(kMaxImportBytes - 100, '[');
    Refused(state, text, ExchangeFormat::Json);
}
BENCHMARK(BM_Refused_DeepNesting)->Unit(benchmark::kMillisecond);

void BM_Import_EmptyObjectsIgnored(benchmark::State& state) {
    std::string objects;
    // Each "{}," adds three bytes, so the loop stops at most two bytes past kMaxImportBytes - 100.
    for (std::size_t i = 0; objects.size() < kMaxImportBytes - 100; ++i) objects += "{},";
    // An array of empty objects under an unrecognised key; the import is expected to skip them,
    // and params.size() is read only to keep the result in use.
    static const std::string text = R"({"kind":"character","data":{"x":[)" + objects + "{}]}}";
    Measure(state, text, [] {
        ImportedCharactor c = ImportCharactor(text, ExchangeFormat::Json);
        benchmark::DoNotOptimize(c.params.size());
    });
}
BENCHMARK(BM_Import_EmptyObjectsIgnored)->Unit(benchmark::kMillisecond);

}  // namespace
