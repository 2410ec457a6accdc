#!/usr/bin/env bash
# Start-up benchmark: time from process start to the main window shown, for
# karvelo.exe and for a minimal window program, under Wine in the same run.
# Prints both figures and the ratio (target: karvelo within 1.3 times), and
# the minimal window in a program that uses the common controls, bare and
# holding the main window's child windows.
#
#   bench/startup.sh [runs]      (default 10; KARVELO_BUILD_DIR, default build/win)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
cd "$KARVELO_ROOT"
build=${KARVELO_BUILD_DIR:-build/win}
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target startup_bench >/dev/null
cd "$build/bench/startup"
exec "$KARVELO_ROOT/scripts/with-display.sh" "$KARVELO_ROOT/scripts/wine-run.sh" ./startup_bench.exe "${1:-10}"
