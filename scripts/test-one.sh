#!/usr/bin/env bash
# Builds and runs the one test program of a test file, optionally only the
# cases a GoogleTest filter names, natively or under Wine:
#
#   scripts/test-one.sh tests/app/session_test.cpp
#   scripts/test-one.sh tests/app/main_form_keys_test.cpp 'KeysTest.Esc*'
#   scripts/test-one.sh tests/text/search_test.cpp --wine
#
# The program is the karvelo_test(...) of tests/<folder>/CMakeLists.txt whose
# sources hold the file. Only it is built (with what it depends on: the stand-in
# clients, karvelo.exe), in build/native or build/win as scripts/test.sh builds
# them. --native runs it natively, --wine under Wine; by default a program
# built in both trees runs natively and a Windows-only one under Wine. Under
# Wine it runs on the current X display when DISPLAY reaches one, otherwise on
# a virtual display started for it (scripts/with-display.sh), in the prefix
# KARVELO_WINEPREFIX; a program registered as DESKTOP holds that display's lock
# as in the full run. KARVELO_LANG=C runs it under code page 1252 (the
# "<name>_lang_C" variant of a LANGS ja C test).
set -euo pipefail
# As ctest runs it under Wine: Wine's error messages kept, unless asked
# otherwise (read before common.sh sets its own default).
test_winedebug=${WINEDEBUG:--all,err+all}
source "$(dirname "$0")/common.sh"

usage() {
  echo "usage: scripts/test-one.sh TEST_FILE [GTEST_FILTER] [--native|--wine]" >&2
  exit 2
}
file='' filter='' mode=''
for arg in "$@"; do
  case $arg in
    --native) mode=native ;;
    --wine) mode=wine ;;
    -h | --help) usage ;;
    -*) usage ;;
    *)
      if [[ -z $file ]]; then file=$arg
      elif [[ -z $filter ]]; then filter=$arg
      else usage; fi
      ;;
  esac
done
[[ -n $file ]] || usage

cd "$KARVELO_ROOT"
file=$(realpath --relative-to="$KARVELO_ROOT" "$file")
[[ -f $file && $file == tests/* ]] || { echo "test-one: $file is no file under tests/" >&2; exit 2; }
folder=$(dirname "$file")
source_name=$(basename "$file")
lists=$folder/CMakeLists.txt
[[ -f $lists ]] || { echo "test-one: $folder has no CMakeLists.txt" >&2; exit 2; }

# karvelo_test(NAME SOURCES a.cpp b.cpp ... LIBS ... [DESKTOP] [LANGS ja C]),
# each call on one line, comments dropped; the call whose SOURCES hold the
# file. "windows" when it sits inside if(KARVELO_WIN32).
read -r name desktop windows < <(
  sed 's/#.*//' "$lists" | tr '\n' ' ' | sed 's/karvelo_test(/\n&/g; s/endif()/\n&/g; s/if(KARVELO_WIN32)/\n&/g' |
    awk -v want="$source_name" '
      /^if\(KARVELO_WIN32\)/ { win = 1 }
      /^endif\(\)/ { win = 0 }
      /^karvelo_test\(/ {
        call = substr($0, 1, index($0, ")"))
        gsub(/[()]/, " ", call)
        n = split(call, w, /[ \t]+/)
        in_sources = 0; found = 0; desktop = 0
        for (i = 3; i <= n; i++) {
          if (w[i] == "SOURCES") { in_sources = 1; continue }
          if (w[i] == "LIBS" || w[i] == "LANGS") { in_sources = 0; continue }
          if (w[i] == "DESKTOP") { desktop = 1; in_sources = 0; continue }
          if (in_sources && w[i] == want) found = 1
        }
        if (found) { print w[2], desktop, win; exit }
      }'
) || true
if [[ -z ${name:-} ]]; then
  echo "test-one: no karvelo_test(...) in $lists builds $source_name" >&2
  exit 1
fi
if [[ -z $mode ]]; then
  if ((windows)); then mode=wine; else mode=native; fi
elif [[ $mode == native ]] && ((windows)); then
  echo "test-one: $name is built only for Windows; run it with --wine" >&2
  exit 2
fi

"$KARVELO_ROOT/scripts/setup.sh"
source "$KARVELO_ROOT/scripts/common.sh"  # again, for what setup.sh installed (ccache)
args=()
[[ -z $filter ]] || args+=("--gtest_filter=$filter")
echo "test-one: $name ($file) $mode${filter:+, cases $filter}" >&2
if [[ $mode == native ]]; then
  cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/native -j2 --target "$name"
  cd "build/native/$folder"
  KARVELO_LANG=${KARVELO_LANG:-ja_JP.UTF-8} "./$name" "${args[@]}"
else
  cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/win -j2 --target "$name"
  cd "build/win/$folder"
  if ((desktop)); then export KARVELO_DESKTOP_TEST=1; fi
  WINEDEBUG=$test_winedebug "$KARVELO_ROOT/scripts/with-display.sh" \
    "$KARVELO_ROOT/scripts/wine-run.sh" "./$name.exe" "${args[@]}"
fi
