#!/usr/bin/env bash
# Sets up whatever is missing, then builds and runs every test: the portable
# core natively, the Windows build under Wine, and a short fuzzing run.
set -euo pipefail
# Under Wine the tests keep Wine's error messages (none in a passing run), so
# that a test that fails for Wine's sake says so; unless asked otherwise.
test_winedebug=${WINEDEBUG:--all,err+all}
source "$(dirname "$0")/common.sh"
"$KARVELO_ROOT/scripts/setup.sh"
source "$KARVELO_ROOT/scripts/common.sh"  # again, for what setup.sh installed (ccache)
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

# A source file that is not formatted fails the run before anything is
# built; the message names the files and the command that formats them.
# So does a stale map: a path or name in ARCHITECTURE.md that is not in the
# tree, a file under src/ it does not name, a test program not named after
# its file.
phase "format check"
scripts/format.sh --check || { echo "test: failed (format check)" >&2; exit 1; }
phase "map check"
python3 scripts/check_map.py || { echo "test: failed (map check: ARCHITECTURE.md or a test's name)" >&2; exit 1; }

# The builds take both processors: the native build and its tests first, then
# the Windows build. The tests under Wine then mostly wait for windows: four
# desktops let four window tests run at once, and beside them the fuzzing
# targets are built and run (at the same priority: at a lower one the window
# tests left them a few inputs a second), then the benchmarks are built at a
# lower priority (so that they keep compiling).
phase "native build and tests"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j"$jobs"
ctest --test-dir build/native --output-on-failure -j"$jobs"

phase "Windows build"
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win -j"$jobs"

phase "tests under Wine; beside them fuzzing and the benchmarks' build"
bash -c '
  set -euo pipefail
  scripts/fuzz.sh build
  KARVELO_FUZZ_SECONDS=${KARVELO_FUZZ_SECONDS:-40} scripts/fuzz.sh run
  nice -n 10 cmake --build build/native --target karvelo_bench
  nice -n 10 cmake --build build/win --target startup_bench clicks_bench search_bench
' >build/beside.log 2>&1 &
beside_pid=$!
wine_status=0
WINEDEBUG=$test_winedebug scripts/with-display.sh --desktops 4 bash -c \
  'ctest --test-dir build/win --output-on-failure -j6 --resource-spec-file "$KARVELO_DESKTOPS_SPEC"' ||
  wine_status=$?
phase "tests under Wine done"
beside_status=0
wait "$beside_pid" || beside_status=$?
cat build/beside.log
phase "done"
if ((wine_status || beside_status)); then
  echo "test: failed (tests under Wine: $wine_status; fuzzing or the benchmarks' build: $beside_status)" >&2
  exit 1
fi
