#!/usr/bin/env bash
# Window benchmark: a key typed into the search box until the list of 2,000
# macros is filtered and painted, and clearing the box back to all of them,
# under Wine with real windows; the list refilled row by row (as the macro
# list was filled before the search) beside the faster refills of
# ui::ListBox, in the same run; then the same keys into Karvelo's main
# window, until its list is filtered and the first match composed, for 2,000
# macros beside 20. Prints the medians (targets: a keystroke under 16 ms,
# clearing under 33 ms).
#
#   bench/search.sh [rounds]     (default 5; KARVELO_BUILD_DIR, default build/win)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
cd "$KARVELO_ROOT"
build=${KARVELO_BUILD_DIR:-build/win}
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target search_bench >/dev/null
cd "$build/bench/search"
exec "$KARVELO_ROOT/scripts/with-display.sh" "$KARVELO_ROOT/scripts/wine-run.sh" ./search_bench.exe "${1:-5}"
