#!/usr/bin/env bash
# Installs what the build and the tests need, only when it is missing, and
# prepares the project's Wine prefix (Japanese locale, Japanese fonts).
# Idempotent; takes about a second when everything is in place.
set -euo pipefail
source "$(dirname "$0")/common.sh"

packages=(
  build-essential cmake make pkg-config ccache
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  wine64 wine xvfb xauth x11-utils x11-apps imagemagick xdotool
  fonts-vlgothic locales
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev
  clang libclang-rt-14-dev clang-format
  python3
  pandoc
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine maps LANG to the ANSI code page; ja_JP.UTF-8 must exist as a locale.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

# Node.js and npm run the dice bot that checks the sample characters' lines.
# Looked for as commands: a Node.js from elsewhere brings its own npm, and
# Debian's npm package would conflict with it.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "setup: installing nodejs npm"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
fi
# The dice bot itself, npm's bcdice at the version pinned in
# tests/samples/package-lock.json, in a folder of the build (not globally).
dicebot="$KARVELO_ROOT/build/dicebot"
if [[ ! -f $dicebot/node_modules/bcdice/package.json ]] ||
   ! cmp -s "$KARVELO_ROOT/tests/samples/package-lock.json" "$dicebot/package-lock.json"; then
  echo "setup: installing the dice bot (npm bcdice) into build/dicebot"
  mkdir -p "$dicebot"
  cp "$KARVELO_ROOT/tests/samples/package.json" "$KARVELO_ROOT/tests/samples/package-lock.json" "$dicebot/"
  (cd "$dicebot" && npm ci --no-audit --no-fund --prefer-offline --loglevel=error >/dev/null)
fi

marker="$KARVELO_WINEPREFIX/.karvelo-prefix-v1"
if [[ ! -f $marker ]]; then
  echo "setup: preparing the Wine prefix $KARVELO_WINEPREFIX"
  mkdir -p "$KARVELO_WINEPREFIX"
  export WINEPREFIX=$KARVELO_WINEPREFIX
  LANG=ja_JP.UTF-8 wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
  touch "$marker"
fi

# Japanese glyphs: the Windows UI fonts are not there, VL Gothic stands in
# (VL PGothic for the proportional MS PGothic that the windows use). Not the
# IPA fonts: their gasp table asks for black-and-white drawing from 9 to 16
# pixels, which Wine follows whatever the smoothing setting, and at the
# windows' 11 pixels their hinting draws "{" and "}" as "[" and "]". VL
# Gothic's allows grey at every size. A step of its own, with its own
# marker, so that a prefix prepared before it gets it too.
fonts_marker="$KARVELO_WINEPREFIX/.karvelo-prefix-fonts-v2"
if [[ ! -f $fonts_marker ]]; then
  echo "setup: Japanese fonts for the Wine prefix $KARVELO_WINEPREFIX"
  export WINEPREFIX=$KARVELO_WINEPREFIX
  for f in "MS UI Gothic" "MS Gothic" "MS Shell Dlg" "MS Shell Dlg 2" "Meiryo UI" "Meiryo"; do
    "$KARVELO_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$f" /t REG_SZ /d "VL Gothic" /f >/dev/null 2>&1
  done
  "$KARVELO_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS PGothic" /t REG_SZ /d "VL PGothic" /f >/dev/null 2>&1
  wineserver -w || true
  touch "$fonts_marker"
fi

# The caption buttons (minimise, maximise, close), the menus' check marks and
# the scroll arrows: Wine draws them as letters of its Marlett font, which
# Debian ships in fonts-wine, a package Wine only recommends. Installing that
# package would give Wine its Tahoma and its system fonts as well, which
# would replace the faces the windows are measured with (see above): only
# Marlett is taken from it, into this prefix's own Fonts folder. The
# package's version is Wine's own.
marlett_marker="$KARVELO_WINEPREFIX/.karvelo-prefix-marlett-v1"
if [[ ! -f $marlett_marker ]]; then
  echo "setup: the Marlett font for the Wine prefix $KARVELO_WINEPREFIX"
  fonts_dir="$KARVELO_WINEPREFIX/drive_c/windows/Fonts"
  download=$(mktemp -d)
  chmod 777 "$download"  # apt-get download works as the user _apt
  version=$(dpkg-query -W -f='${Version}' wine64)
  (cd "$download" && apt-get download -qq "fonts-wine=$version" 2>/dev/null ||
    { apt-get update -qq && apt-get download -qq "fonts-wine=$version"; })
  dpkg-deb --fsys-tarfile "$download"/fonts-wine_*.deb |
    tar -x -O ./usr/share/wine/fonts/marlett.ttf >"$download/marlett.ttf"
  mkdir -p "$fonts_dir"
  cp "$download/marlett.ttf" "$fonts_dir/marlett.ttf"
  rm -rf "$download"
  WINEPREFIX=$KARVELO_WINEPREFIX wineserver -w || true
  touch "$marlett_marker"
fi
