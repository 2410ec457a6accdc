#!/usr/bin/env bash
# Runs a Windows program in the project's Wine prefix. The locale comes from
# KARVELO_LANG (default ja_JP.UTF-8, which gives the ANSI code page 932;
# C gives 1252). Used by ctest as the cross-compiling emulator.
#
# A test that drives the desktop is given one of the desktops of
# scripts/with-display.sh --desktops by ctest (CTEST_RESOURCE_GROUP_0_DESKTOPS
# = "id:K,slots:1"); it then runs on that desktop's display and prefix. A
# desktop test (KARVELO_DESKTOP_TEST) holds a lock on its display while it
# runs.
source "$(dirname "$0")/common.sh"
export WINEPREFIX=$KARVELO_WINEPREFIX
desktop=${CTEST_RESOURCE_GROUP_0_DESKTOPS:-}
desktop=${desktop#id:}
desktop=${desktop%%,*}
if [[ -n $desktop && $desktop != 1 ]]; then
  display_var=KARVELO_DESKTOP_${desktop}_DISPLAY
  prefix_var=KARVELO_DESKTOP_${desktop}_PREFIX
  if [[ -z ${!display_var:-} || -z ${!prefix_var:-} ]]; then
    echo "wine-run: desktop $desktop was not prepared by with-display.sh" >&2
    exit 1
  fi
  export DISPLAY=${!display_var} WINEPREFIX=${!prefix_var}
fi
export LANG=${KARVELO_LANG:-ja_JP.UTF-8}
export LC_ALL=$LANG
status=0
if [[ -n ${KARVELO_DESKTOP_TEST:-} ]]; then
  # One desktop test at a time on a display, whoever started it. -o: the
  # lock stays with flock, not with Wine's processes, some of which (the
  # session's services) outlive the test.
  flock -o "/tmp/karvelo-desktop-${DISPLAY//[^0-9A-Za-z]/_}.lock" "$KARVELO_WINE" "$@" || status=$?
else
  "$KARVELO_WINE" "$@" || status=$?
fi
# A program that ends early says nothing itself; this says where it ran.
if ((status)); then
  echo "wine-run: $1 ended with exit code $status after $SECONDS s (display $DISPLAY, prefix $WINEPREFIX)" >&2
fi
exit "$status"
