#!/usr/bin/env bash
# Runs a command with an X display: the current one when DISPLAY is set,
# otherwise a virtual one (Xvfb) started for the command and stopped after it.
# The project's Wine session is started first and ended afterwards.
source "$(dirname "$0")/common.sh"

xvfb_pid=
if ! { [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; }; then
  for n in $(seq 90 130); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    if xdpyinfo >/dev/null 2>&1; then break; fi
    kill "$xvfb_pid" 2>/dev/null; xvfb_pid=
  done
  [[ -n $xvfb_pid ]] || { echo "with-display: could not start Xvfb" >&2; exit 1; }
fi

export WINEPREFIX=$KARVELO_WINEPREFIX
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
# Start the Wine session (server and service processes) now, with its output
# going nowhere: started by the first test instead, the service processes
# would inherit that test's output pipe and ctest would wait on it until the
# whole session ends.
wineserver -p 2>/dev/null || true
LANG=ja_JP.UTF-8 "$KARVELO_WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
"$@"
