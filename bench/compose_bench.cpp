// Composing one command: a decoded macro, fate dice, the three ad-hoc
// modifiers and a character with a handful of active modifiers.
#include <benchmark/benchmark.h>

#include "app/compose.h"
#include "model/buff.h"
#include "model/res_line.h"

namespace {

using namespace karvelo;

void BM_ComposeCommand(benchmark::State& state) {
    TTRPGResLine macro;
    macro.SetText("2d6+3 ロングソードで攻撃");
    // These four tags are the ones the modifiers below are matched against: "命中" and "器用" recur
    // among the modifiers' tags.
    for (const char* tag : {"命中", "武器", "ロングソード", "器用"}) macro.Tags().Add(tag);

    TTRPGBuffList buffs;
    const char* names[] = {"祝福", "加速", "毒", "鼓舞", "暗闇", "幸運"};
    const char* tags[] = {"命中", "回避", "命中", "全般", "回避", "器用"};
    // Six modifiers built by index from the paired arrays: dice alternate 0, 1, 0, 1…, values run
    // from -2 (i = 0) to 3 (i = 5), and each carries one tag.
    for (int i = 0; i < 6; ++i) {
        TTRPGBuff* b = buffs.Add();
        b->SetName(names[i]);
        b->SetEffectDices(i % 2);
        b->SetEffectVal(i - 2);
        b->Tags().Add(tags[i]);
        b->SetLeft(3);
    }

    ComposeInputs in;
    in.Macro = &macro;
    in.Modifiers = &buffs;
    in.FateOn = true;
    in.FateCount = 2;
    in.AdHoc[0] = {true, 1, 2, "支援"};
    in.AdHoc[1] = {true, 0, -1, ""};
    in.AdHoc[2] = {false, 0, 0, "限界突破"};
    // Only ComposeCommandText is timed; the macro, modifiers and inputs are built once above and
    // reused by every iteration.
    for (auto _ : state) {
        ComposeResult r = ComposeCommandText(in);
        benchmark::DoNotOptimize(r.Text.data());
    }
}
BENCHMARK(BM_ComposeCommand)->Unit(benchmark::kMicrosecond);

}  // namespace
