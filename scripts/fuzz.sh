#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short, bounded
# time on its seed corpus: the character file reader, decoding and
# composition (corpus, for two thirds of the time given), then the import of
# web tables' character JSON and chat palettes (corpus_exchange) and the
# session file's reader (corpus_session), a third each. A crash, a hang
# (-timeout) or a sanitizer report fails.
#
#   scripts/fuzz.sh [build|run]     (default: both; KARVELO_FUZZ_SECONDS, default 60)
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$KARVELO_ROOT"
seconds=${KARVELO_FUZZ_SECONDS:-60}
what=${1:-all}
if [[ ! -f tests/fuzz/CMakeLists.txt ]] || ! grep -q karvelo_fuzz tests/fuzz/CMakeLists.txt; then
  echo "fuzz: no fuzz target yet"; exit 0
fi
if [[ $what != run ]]; then
  cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVELO_FUZZ=ON -DKARVELO_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j"$(nproc)" --target karvelo_fuzz karvelo_fuzz_exchange karvelo_fuzz_session
fi
[[ $what == build ]] && exit 0
# An input that takes this long (wall-clock) is a hang. Alone, the slowest
# input takes well under a second; beside the window tests on two busy
# processors a slow one can take several, which is no hang.
timeout=${KARVELO_FUZZ_TIMEOUT:-30}
run() {  # target, seed corpus, seconds
  local work=build/fuzz/$2
  rm -rf "$work"; mkdir -p "$work"
  cp tests/fuzz/$2/* "$work"/
  build/fuzz/tests/fuzz/$1 -max_total_time="$3" -timeout="$timeout" -rss_limit_mb=1024 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/ "$work" 2>&1 | tail -15
  echo "fuzz: $1: no crash, hang or sanitizer report in $3s"
}
run karvelo_fuzz corpus $(( (2 * seconds + 2) / 3 ))
run karvelo_fuzz_exchange corpus_exchange $(( (seconds + 2) / 3 ))
run karvelo_fuzz_session corpus_session $(( (seconds + 2) / 3 ))
