#!/usr/bin/env bash
# Sets up whatever is missing, then builds and runs every test: the portable
# core natively, a short fuzzing run, and the Windows build under Wine.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$KARVELO_ROOT/scripts/setup.sh"
cd "$KARVELO_ROOT"
jobs=$(nproc)
start=$SECONDS
phase() { echo "== $1 (at $((SECONDS - start)) s)"; }

phase "native build and tests"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j"$jobs"
ctest --test-dir build/native --output-on-failure -j"$jobs"

phase "fuzzing"
scripts/fuzz.sh

phase "Windows build and tests under Wine"
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win -j"$jobs"
scripts/with-display.sh ctest --test-dir build/win --output-on-failure -j"$jobs"
phase "done"
