// Keeping the session: a game master's session of 10 characters with 20
// modifiers each, written as the main window writes it after a change —
// serialised on the window's thread, then written atomically (a temporary
// file beside it, flushed to disk, put in place) on the writer's — against
// writing the same number of bytes to a plain file in the same run, and
// reading it back at a start.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/session.h"
#include "text/file_io.h"

namespace {

using namespace karvelo;

// Narrow literals are Shift-JIS (-fexec-charset), as the program holds its
// texts.
session::Session GmSession() {
    session::Session s;
    s.gmMode = true;
    s.target = {3, "", "#trpg-room", false};
    for (int i = 0; i < 10; ++i) {
        session::Charactor c;
        c.entry = std::string("ゴブリン") + std::to_string(i);
        c.resources = {session::Resource{12 - i, 20}, session::Resource{5, 8}, session::Resource{3, 0}, {}};
        for (int m = 0; m < 20; ++m)
            c.modifiers.push_back({std::string("祝福の加護") + std::to_string(m),
                                   m % 3,
                                   m - 10,
                                   {"命中", "近接", "回避"},
                                   m % 5,
                                   m % 2 == 0});
        s.charactors.push_back(std::move(c));
    }
    s.current = 3;
    s.round = 7;
    s.turn.fate = true;
    s.turn.fateCount = 2;
    s.turn.adHoc[0] = {true, 1, 2, std::string("援護")};
    s.turn.adHoc[2].note = std::string("限界突破");
    s.command = std::string("2d6+3+4 命中判定[ロングソード][フェイト2][援護][祝福の加護0]");
    s.macro = 4;
    s.window = {true, 100, 80, 758, 560, false, 217, 215, 96};
    s.charactorDialogEntry = std::string("ゴブリン3");
    return s;
}

std::string Folder() {
    static const std::string folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("karvelo-session-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p.string() + "/";
    }();
    return folder;
}

const session::Session& Kept() {
    static const session::Session s = GmSession();
    return s;
}

const std::string& Bytes() {
    static const std::string bytes = session::ToJson(Kept());
    return bytes;
}

void Counters(benchmark::State& state) { state.counters["file_KiB"] = static_cast<double>(Bytes().size()) / 1024.0; }

// The window's part: the session turned into the file's bytes.
void BM_Session_Serialise_10x20(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(session::ToJson(Kept()));
    Counters(state);
}
BENCHMARK(BM_Session_Serialise_10x20)->Unit(benchmark::kMicrosecond);

// What the writer's thread does after each change.
void BM_Session_SerialiseAndAtomicWrite_10x20(benchmark::State& state) {
    const std::string path = Folder() + "session.json";
    for (auto _ : state) WriteWholeFile(path, session::ToJson(Kept()));
    Counters(state);
}
BENCHMARK(BM_Session_SerialiseAndAtomicWrite_10x20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same number of bytes written to a plain file (no flush, no
// rename), as any program saves a small file.
void BM_Baseline_PlainWriteSameBytes(benchmark::State& state) {
    const std::string path = Folder() + "plain.json";
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(Bytes().data(), 1, Bytes().size(), f);
        std::fclose(f);
    }
    Counters(state);
}
BENCHMARK(BM_Baseline_PlainWriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// At a start: the file read back into a session.
void BM_Session_Read_10x20(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(session::FromJson(Bytes()));
    Counters(state);
}
BENCHMARK(BM_Session_Read_10x20)->Unit(benchmark::kMicrosecond);

}  // namespace
