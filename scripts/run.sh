#!/usr/bin/env bash
# Starts Karvelo: sets up whatever is missing (packages, Wine prefix), builds
# the Windows program (build/win) and runs it under Wine. A Settings folder
# beside the program that holds no character gets the sample characters.
# - With a display (DISPLAY set and reachable) the main window opens there;
#   the script returns when the program ends.
# - Without one it starts a virtual display, loads a sample character, picks
#   a macro as a user would (scripts/screenshots.sh), saves a PNG screenshot
#   of the main window, prints the file's path and stops.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$KARVELO_ROOT/scripts/setup.sh"
export KARVELO_SET_UP=1
cd "$KARVELO_ROOT"

build=${KARVELO_BUILD_DIR:-build/win}
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target karvelo
exe=$KARVELO_ROOT/$build/src/app/karvelo.exe
settings=$(dirname "$exe")/Settings
if ! compgen -G "$settings/*.txt" >/dev/null; then
  mkdir -p "$settings"
  cp "$KARVELO_ROOT"/samples/*.txt "$settings/"
fi

if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
  export WINEPREFIX=$KARVELO_WINEPREFIX
  export LANG=${KARVELO_LANG:-ja_JP.UTF-8}
  export LC_ALL=$LANG
  karvelo_wine_managed Y
  cd "$(dirname "$exe")"
  exec "$KARVELO_WINE" "$exe"
fi

export KARVELO_BUILD_DIR=$build
exec "$KARVELO_ROOT/scripts/screenshots.sh" --pl-only "$KARVELO_ROOT/build/screenshots"
