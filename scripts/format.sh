#!/usr/bin/env bash
# Formats the C++ sources (src, tests, bench) with Debian's clang-format and
# the project's .clang-format.
#
#   scripts/format.sh           rewrite the files that differ
#   scripts/format.sh --check   change nothing; list the files that differ and
#                               fail when there are any (the test run does this)
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$KARVELO_ROOT"
check=0
case ${1:-} in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
command -v clang-format >/dev/null || { echo "format: clang-format is missing (scripts/setup.sh installs it)" >&2; exit 1; }
# The files git knows of, and new ones it does not ignore.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
  'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' | sort -u)
existing=()
for f in "${files[@]}"; do [[ -f $f ]] && existing+=("$f"); done  # not those deleted but not yet committed
files=("${existing[@]}")
if ((check)); then
  # One clang-format for every file: --dry-run reports each line that would
  # change, and -Werror makes that a failure.
  if ! clang-format --style=file --dry-run -Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/karvelo-format-$$.log"; then
    echo "format: not formatted as .clang-format asks (run 'bash scripts/format.sh' to rewrite them, then look at git diff):" >&2
    grep -o '^[^:]*\.\(cpp\|h\):' "${TMPDIR:-/tmp}/karvelo-format-$$.log" | sort -u | sed 's/:$//; s/^/  /' >&2
    rm -f "${TMPDIR:-/tmp}/karvelo-format-$$.log"
    exit 1
  fi
  rm -f "${TMPDIR:-/tmp}/karvelo-format-$$.log"
  echo "format: ${#files[@]} files formatted"
else
  clang-format --style=file -i "${files[@]}"
fi
