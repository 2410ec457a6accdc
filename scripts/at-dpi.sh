#!/usr/bin/env bash
# Runs a command in a Wine session of its own whose display scale is DPI
# (96 is 100 %, 144 is 150 %), as on a monitor set to that scale:
#
#   scripts/at-dpi.sh DPI command...
#
# Wine takes the scale from the registry (HKCU\Control Panel\Desktop,
# LogPixels) once, when a program starts, and has one scale for all its
# monitors. Changing it in the project's prefix would change it for every
# test that starts meanwhile, so the session here has a registry of its own:
# a prefix made for the command, holding copies of KARVELO_WINEPREFIX's
# registry files with LogPixels set and using that prefix's C: drive (files
# a test makes there go into folders named after the test), with a server
# of its own, on a virtual display of its own. All of it goes at the end.
set -euo pipefail
source "$(dirname "$0")/common.sh"

dpi=${1:?usage: at-dpi.sh DPI command...}
shift
[[ $dpi =~ ^[0-9]+$ ]] && ((dpi >= 48 && dpi <= 480)) || { echo "at-dpi: no such scale: $dpi" >&2; exit 2; }

source_prefix=$KARVELO_WINEPREFIX
private=$(mktemp -d "${TMPDIR:-/tmp}/karvelo-dpi$dpi.XXXXXX")
cleanup() {
  WINEPREFIX=$private wineserver -k 2>/dev/null || true
  WINEPREFIX=$private wineserver -w 2>/dev/null || true
  rm -rf "$private"  # the links only, not what they point to
}
trap cleanup EXIT

# The prefix's registry is written by its server now and then; a copy taken
# while it writes is still whole (the server puts a new file in place).
cp "$source_prefix"/system.reg "$source_prefix"/user.reg "$source_prefix"/userdef.reg \
  "$source_prefix"/.update-timestamp "$private"/
mkdir "$private/dosdevices"
ln -s "$source_prefix/drive_c" "$private/drive_c"
ln -s ../drive_c "$private/dosdevices/c:"
ln -s / "$private/dosdevices/z:"
# LogPixels in the user's desktop key, in place of one already there.
awk -v value="$(printf '"LogPixels"=dword:%08x' "$dpi")" '
  /^\[/ { desktop = ($0 ~ /^\[Control Panel\\\\Desktop\]/); if (desktop) { print; pending = 1; next } }
  desktop && /^"LogPixels"=/ { next }
  pending && !/^#/ { print value; pending = 0 }
  { print }
  END { if (pending) print value }
' "$source_prefix/user.reg" >"$private/user.reg"
grep -q "^\"LogPixels\"=dword:$(printf %08x "$dpi")" "$private/user.reg" ||
  { echo "at-dpi: the prefix's registry has no desktop key" >&2; exit 1; }

# The display and the session (with-display.sh starts and ends both); the
# desktops of an outer run are not this session's.
env -u DISPLAY -u KARVELO_DESKTOPS_SPEC -u CTEST_RESOURCE_GROUP_0_DESKTOPS -u KARVELO_DESKTOP_TEST \
  KARVELO_WINEPREFIX="$private" "$KARVELO_ROOT/scripts/with-display.sh" "$@"
