#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for a short, bounded time
# on the seed corpus. A crash, a hang (-timeout) or a sanitizer report fails.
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
  cmake --build build/fuzz -j"$(nproc)" --target karvelo_fuzz
fi
[[ $what == build ]] && exit 0
work=build/fuzz/corpus
rm -rf "$work"; mkdir -p "$work"
cp tests/fuzz/corpus/* "$work"/
build/fuzz/tests/fuzz/karvelo_fuzz -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ "$work" 2>&1 | tail -15
echo "fuzz: no crash, hang or sanitizer report in ${seconds}s"
