#!/usr/bin/env bash
# Saves screenshots of Karvelo's main window: karvelo-pl.png at start (PL
# mode) and karvelo-gm.png after "モード(&M)" > "GM用 複数キャラ管理モード(&G)",
# chosen with the keyboard as a user would (Alt+M, G). Prints the paths.
#
#   scripts/screenshots.sh [--pl-only] [output folder]   (default build/screenshots)
#
# Builds karvelo.exe (build/win, or KARVELO_BUILD_DIR) when it is missing. Uses the current X
# display, or a virtual one when there is none. KARVELO_LANG chooses the
# locale (default ja_JP.UTF-8; C shows the same window under code page 1252).
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$KARVELO_ROOT"

pl_only=0
if [[ ${1:-} == --pl-only ]]; then pl_only=1; shift; fi
out=$(realpath -m "${1:-build/screenshots}")

if ! { [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; }; then
  args=()
  ((pl_only)) && args+=(--pl-only)
  exec "$KARVELO_ROOT/scripts/with-display.sh" "$0" "${args[@]}" "$out"
fi

build=${KARVELO_BUILD_DIR:-build/win}
exe=$KARVELO_ROOT/$build/src/app/karvelo.exe
if [[ ! -f $exe ]]; then
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j"$(nproc)" --target karvelo >/dev/null
fi
mkdir -p "$out"

export WINEPREFIX=$KARVELO_WINEPREFIX
export LANG=${KARVELO_LANG:-ja_JP.UTF-8}
export LC_ALL=$LANG
(cd "$(dirname "$exe")" && exec "$KARVELO_WINE" "$exe" </dev/null >/dev/null 2>&1) &
wine_pid=$!
stop() {
  kill "$wine_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap stop EXIT

# The main window's title starts with "Karvelo : ".
window=
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --name '^Karvelo : ' 2>/dev/null | head -1 || true)
  [[ -n $window ]] && break
  sleep 0.2
done
[[ -n $window ]] || { echo "screenshots: the main window did not appear" >&2; exit 1; }

# Lets Wine finish painting after a change, then saves the window.
shoot() {
  sleep 1
  import -window "$window" "$1"
  echo "$1"
}
shoot "$out/karvelo-pl.png"
((pl_only)) && exit 0

width_before=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.3
xdotool key --clearmodifiers alt+m
sleep 0.5
xdotool key g
for _ in $(seq 1 50); do
  width=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
  [[ $width != "$width_before" ]] && break
  sleep 0.1
done
[[ $width != "$width_before" ]] || echo "screenshots: the window did not widen for GM mode" >&2
sleep "${KARVELO_SHOT_DELAY:-0}"
shoot "$out/karvelo-gm.png"
