#!/usr/bin/env bash
# Runs a command with an X display: the current one when DISPLAY is set,
# otherwise a virtual one (Xvfb) started for the command and stopped after it.
source "$(dirname "$0")/common.sh"
if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
for n in $(seq 90 130); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  if xdpyinfo >/dev/null 2>&1; then break; fi
  kill "$xvfb_pid" 2>/dev/null; unset xvfb_pid
done
[[ -n ${xvfb_pid:-} ]] || { echo "with-display: could not start Xvfb" >&2; exit 1; }
cleanup() {
  WINEPREFIX=$KARVELO_WINEPREFIX wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
"$@"
