#!/usr/bin/env bash
# Sets up whatever is missing, then builds and runs every test: the portable
# core natively, a short fuzzing run, and the Windows build under Wine.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$KARVELO_ROOT/scripts/setup.sh"
cd "$KARVELO_ROOT"
jobs=$(nproc)
start=$SECONDS
# Each phase is printed with the time since the start and the processor
# time used so far (user and system, of every process the script started).
phase() {
  # utime, stime, cutime and cstime of this shell, in clock ticks ("times"
  # would run in the command substitution's subshell and see none of them).
  local cpu
  cpu=$(awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); printf "%.0f", ($12 + $13 + $14 + $15) / hz }' "/proc/$$/stat")
  echo "== $1 (at $((SECONDS - start)) s, $cpu s of processor time)"
}

phase "native build and tests"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j"$jobs"
ctest --test-dir build/native --output-on-failure -j"$jobs"

phase "fuzzing build"
scripts/fuzz.sh build

phase "Windows build"
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win -j"$jobs"

# The tests under Wine mostly wait for windows; the fuzzing run uses the
# processor meanwhile. Two desktops let two window tests run at once.
phase "tests under Wine, fuzzing beside them"
scripts/fuzz.sh run >build/fuzz.log 2>&1 &
fuzz_pid=$!
wine_status=0
scripts/with-display.sh --desktops 2 bash -c \
  'ctest --test-dir build/win --output-on-failure -j3 --resource-spec-file "$KARVELO_DESKTOPS_SPEC"' ||
  wine_status=$?
fuzz_status=0
wait "$fuzz_pid" || fuzz_status=$?
cat build/fuzz.log
phase "done"
if ((wine_status || fuzz_status)); then
  echo "test: failed (tests under Wine: $wine_status, fuzzing: $fuzz_status)" >&2
  exit 1
fi
