#!/usr/bin/env bash
# Runs a command with an X display: the current one when DISPLAY is set,
# otherwise a virtual one (Xvfb) started for the command and stopped after it.
# The project's Wine session is started first and ended afterwards.
#
#   scripts/with-display.sh [--desktops N] command...
#
# --desktops N (virtual displays only) prepares N separate desktops, each an
# Xvfb display with a Wine prefix and session of its own (the first is
# KARVELO_WINEPREFIX, the others copies of it beside it), so that N tests that
# drive windows, keys and the clipboard can run at once without meeting. It
# writes a ctest resource specification naming them to the file given in
# KARVELO_DESKTOPS_SPEC (exported); scripts/wine-run.sh starts each test on
# the desktop that ctest gives it.
source "$(dirname "$0")/common.sh"

desktops=1
if [[ ${1:-} == --desktops ]]; then desktops=$2; shift 2; fi

# Starts an Xvfb and sets xvfb_number to its display number. Xvfb picks a
# free number itself and writes it to -displayfd once it accepts connections:
# runs started at once (two clones, a test run beside scripts/run.sh) never end
# up on the same display. (Called in this shell, not in $(...), so that the
# server's process is remembered here and stopped at the end.)
xvfb_pids=()
start_xvfb() {
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pids+=($!)
  for _ in $(seq 1 200); do
    [[ -s $number_file ]] && break
    kill -0 "${xvfb_pids[-1]}" 2>/dev/null || break
    sleep 0.05
  done
  xvfb_number=$(tr -dc 0-9 <"$number_file")
  rm -f "$number_file"
  [[ -n $xvfb_number ]] || { echo "with-display: could not start Xvfb" >&2; return 1; }
}

prefixes=("$KARVELO_WINEPREFIX")
cleanup() {
  for p in "${prefixes[@]}"; do WINEPREFIX=$p wineserver -k 2>/dev/null || true; done
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -z ${KARVELO_DESKTOPS_SPEC:-} ]] || rm -f "$KARVELO_DESKTOPS_SPEC"
}
trap cleanup EXIT

virtual=0
if ! { [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; }; then
  # The copies are made while no Wine session runs in the first prefix.
  for ((k = 2; k <= desktops; k++)); do karvelo_copy_prefix "$(karvelo_desktop_prefix "$k")"; done
  virtual=1
  start_xvfb || exit 1
  export DISPLAY=":$xvfb_number"
fi

# Start each Wine session (server and service processes) now, with its output
# going nowhere: started by the first test instead, the service processes
# would inherit that test's output pipe and ctest would wait on it until the
# whole session ends.
# The sessions start side by side: each takes a few seconds, mostly waiting.
export WINEPREFIX=$KARVELO_WINEPREFIX
starting=()
{
  wineserver -p 2>/dev/null || true
  if ((virtual)); then karvelo_wine_managed N; else karvelo_wine_managed Y; fi
} &
starting+=($!)

if ((virtual && desktops > 1)); then
  KARVELO_DESKTOPS_SPEC=$(mktemp --suffix=.json)
  export KARVELO_DESKTOPS_SPEC
  entries="{\"id\":\"1\",\"slots\":1}"
  for ((k = 2; k <= desktops; k++)); do
    prefix=$(karvelo_desktop_prefix "$k")
    prefixes+=("$prefix")
    start_xvfb || exit 1
    number=$xvfb_number
    export "KARVELO_DESKTOP_${k}_DISPLAY=:$number" "KARVELO_DESKTOP_${k}_PREFIX=$prefix"
    # The session's own processes (the desktop window, the clipboard) are
    # made on the desktop's display, as its tests' windows will be.
    {
      WINEPREFIX=$prefix wineserver -p 2>/dev/null || true
      DISPLAY=":$number" KARVELO_WINEPREFIX=$prefix karvelo_wine_managed N
    } &
    starting+=($!)
    entries+=",{\"id\":\"$k\",\"slots\":1}"
  done
  echo "{\"version\":{\"major\":1,\"minor\":0},\"local\":[{\"desktops\":[$entries]}]}" >"$KARVELO_DESKTOPS_SPEC"
fi
wait "${starting[@]}"
"$@"
