#!/usr/bin/env bash
# Builds the native benchmarks and prints their figures: loading and decoding
# a large character, composing a command, decoding the pathological files
# (time and peak heap), importing web tables' characters (time and peak heap
# against copying the text and against a JSON document), every awkward kind
# of character file at 1 MB, at the largest size accepted and at 5 MB beside
# a typical one of the same size, keeping a game master's session (written
# after every change, against a plain write of as many bytes, and read), and,
# when the Windows build and Wine are there, the start-up time of the main
# window, the time the windows take to answer a click under Wine and the time
# a key typed into the search box takes to filter a list of 2,000 macros.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$KARVELO_ROOT/scripts/setup.sh"
cd "$KARVELO_ROOT"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j"$(nproc)" --target karvelo_bench
build/native/bench/karvelo_bench --benchmark_min_time=0.2 "$@"
if [[ -x bench/startup.sh ]]; then
  bench/startup.sh
fi
if [[ -x bench/clicks.sh ]]; then
  bench/clicks.sh
fi
if [[ -x bench/search.sh ]]; then
  bench/search.sh
fi
