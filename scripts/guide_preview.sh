#!/usr/bin/env bash
# Shows the guide as a player's browser shows it: guide.html from the
# release zip (scripts/package.sh), unpacked into a fresh folder, rendered
# by Debian's chromium without a display (installed here when missing: only
# this script needs it) into PNG pictures of the top of the page, the
# table of contents' first link followed, and the first 16,000 pixels of the
# page, with no network.
# Prints their paths.
#
#   scripts/guide_preview.sh [zip] [output folder]   (default: a fresh package, build/guide-preview)
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$KARVELO_ROOT"

zip=${1:-}
out=$(realpath -m "${2:-build/guide-preview}")
if [[ -z $zip ]]; then
  zip=$("$KARVELO_ROOT/scripts/package.sh" --prebuilt --out "$out/zip" | tail -1)
fi
if ! command -v chromium >/dev/null 2>&1; then
  echo "guide_preview: installing chromium"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends chromium fonts-vlgothic >/dev/null
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/karvelo-guide-preview-$$-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/unpacked" "$work/profile"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/unpacked"
page=$(find "$work/unpacked" -name guide.html | head -1)
anchor=$(grep -o 'href="#[^"]*"' "$page" | head -1 | sed 's/href="//; s/"$//')
shot() {  # name height url
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
    --window-size=1100,"$2" --screenshot="$out/$1" "$3" >/dev/null 2>&1
  echo "$out/$1"
}
shot guide-top.png 1400 "file://$page"
shot guide-anchor.png 1400 "file://$page$anchor"
shot guide-whole.png 16000 "file://$page"
