#!/usr/bin/env bash
# Window benchmark: the time from a real click to the result painted, in the
# character dialog and the main window, for a character with 2,000 variables
# and 2,000 macros beside a small one, under Wine in the same run. Prints the
# medians (target: a file clicked in the character dialog to its pages
# filled in under 100 ms for the large character).
#
#   bench/clicks.sh [runs]       (default 7; KARVELO_BUILD_DIR, default build/win)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
cd "$KARVELO_ROOT"
build=${KARVELO_BUILD_DIR:-build/win}
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target clicks_bench >/dev/null
cd "$build/bench/clicks"
exec "$KARVELO_ROOT/scripts/with-display.sh" "$KARVELO_ROOT/scripts/wine-run.sh" ./clicks_bench.exe "${1:-7}"
