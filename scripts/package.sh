#!/usr/bin/env bash
# Makes the release: dist/karvelo-<version>-win64.zip with karvelo.exe, a
# Japanese read-me, the guide as a web page (guide.html, its pictures in
# images/), the licence and the Settings folder holding the sample
# characters.
# Sets up whatever is missing and builds the Windows program first, as
# scripts/run.sh does. The version is CMake's project version; the zip is the
# same, byte for byte, for the same commit. Prints the zip's path.
#
#   scripts/package.sh [--prebuilt] [--out FOLDER]   (default: dist)
#
# --prebuilt: take the karvelo.exe already built in build/win (or
# KARVELO_BUILD_DIR) as it is; no set-up, no build.
set -euo pipefail
source "$(dirname "$0")/common.sh"

prebuilt=0
out=$KARVELO_ROOT/dist
while (($#)); do
  case $1 in
    --prebuilt) prebuilt=1; shift ;;
    --out) out=$(realpath -m "$2"); shift 2 ;;
    *) echo "usage: scripts/package.sh [--prebuilt] [--out FOLDER]" >&2; exit 2 ;;
  esac
done

cd "$KARVELO_ROOT"
build=${KARVELO_BUILD_DIR:-build/win}
[[ $build == /* ]] || build=$KARVELO_ROOT/$build
if ((!prebuilt)); then
  "$KARVELO_ROOT/scripts/setup.sh"
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j"$(nproc)" --target karvelo
fi
exe=$build/src/app/karvelo.exe
[[ -f $exe && -f $build/version.txt ]] || { echo "package: no karvelo.exe in $build" >&2; exit 1; }
version=$(tr -d '[:space:]' <"$build/version.txt")

# One fixed time for every entry: the commit's, so that a later packaging of
# the same commit gives the same bytes.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$KARVELO_ROOT" log -1 --format=%ct 2>/dev/null || echo 315532800)}
zip=$out/karvelo-$version-win64.zip

# The guide for players, who open web pages and not Markdown: docs/guide.md
# through pandoc (Debian's; scripts/setup.sh installs it). Its GitHub
# Markdown reader takes the guide as written, tables included, and names
# each heading as GitHub does, Japanese kept, so that the table of
# contents' links work in the page as they do on the forge. A line break
# inside a Japanese sentence is no space (east_asian_line_breaks), and a
# picture alone in its paragraph shows its text as a caption
# (scripts/guide_figures.lua). The template puts the styles in the page
# itself. The same input gives the same bytes.
command -v pandoc >/dev/null 2>&1 || { echo "package: pandoc is missing: run scripts/setup.sh" >&2; exit 1; }
guide=$(mktemp -d "${TMPDIR:-/tmp}/karvelo-guide-$$-XXXXXX")
trap 'rm -rf "$guide"' EXIT
pandoc --from gfm+east_asian_line_breaks --to html5 --standalone --wrap=none \
  --template "$KARVELO_ROOT/scripts/guide_template.html" --lua-filter "$KARVELO_ROOT/scripts/guide_figures.lua" \
  --metadata pagetitle="Karvelo 使い方ガイド" --output "$guide/guide.html" "$KARVELO_ROOT/docs/guide.md"

python3 "$KARVELO_ROOT/scripts/make_zip.py" "$zip" "karvelo-$version" "$exe" \
  "$KARVELO_ROOT/docs/readme-ja.txt" "$guide/guide.html" "$KARVELO_ROOT/docs" \
  "$KARVELO_ROOT/LICENSE" "$KARVELO_ROOT/samples" "$epoch"
echo "$zip"
