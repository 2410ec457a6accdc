#!/usr/bin/env bash
# Runs a command with an X display: the current one when DISPLAY is set,
# otherwise a virtual one (Xvfb) started for the command and stopped after it.
# The project's Wine session is started first and ended afterwards.
source "$(dirname "$0")/common.sh"

xvfb_pid=
if ! { [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; }; then
  # Xvfb picks a free display number itself and writes it to -displayfd once
  # it accepts connections: two runs started at once (two clones, a test run
  # beside scripts/run.sh) never end up on the same display.
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    [[ -s $number_file ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  number=$(tr -dc 0-9 <"$number_file")
  rm -f "$number_file"
  if [[ -z $number ]]; then
    kill "$xvfb_pid" 2>/dev/null
    echo "with-display: could not start Xvfb" >&2
    exit 1
  fi
  export DISPLAY=":$number"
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
if [[ -n $xvfb_pid ]]; then karvelo_wine_managed N; else karvelo_wine_managed Y; fi
"$@"
