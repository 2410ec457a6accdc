#!/usr/bin/env bash
# Saves screenshots of Karvelo at work, driven as a user drives it (menus,
# clicks and keys through xdotool), from a fresh folder holding karvelo.exe
# and the sample characters of samples/. Prints the paths.
#
#   karvelo-pl.png              PL mode: the fighter loaded, two fate dice, a
#                               macro picked and its command in the command box
#   karvelo-chara-basic.png     the character dialog, page "基本設定"
#   karvelo-chara-values.png    page "変数"
#   karvelo-chara-messages.png  page "メッセージ"
#   karvelo-buff.png            the modifier editor, filling in a modifier
#   karvelo-pl-buff.png         PL mode with that modifier in the list
#   karvelo-search.png          "rongu" typed into the search box (Ctrl+F): the
#                               two macros with ロングソード, the first composed
#   karvelo-status.png          a status command typed into the search box: the
#                               list shows what it would change, nothing changed yet
#   karvelo-dest.png            the target dialog, with a stand-in chat client running
#   karvelo-gm.png              GM mode with the three samples in the list (their
#                               names whole), the sorcerer current and a macro of
#                               hers composed
#   karvelo-export.png          the export dialog with the sorcerer as the web
#                               table's character JSON
#   karvelo-import.png          the data dialog of the character dialog's
#                               "読み込み", that text taken from the clipboard
#   karvelo-session.png         Karvelo started again after "終了" with the
#                               stand-in client ended: the GM session as it
#                               was, and the notice line naming the target
#                               it did not find
#   karvelo-round.png           that session in a fight: the GM list in
#                               initiative order, 次の手番 pressed into the
#                               second round, the dodge of whose turn it is
#
#   scripts/screenshots.sh [--pl-only] [output folder]   (default build/screenshots)
#
# --pl-only makes karvelo-pl.png alone (scripts/run.sh). Sets up whatever is
# missing (scripts/setup.sh) and builds karvelo.exe
# (build/win, or KARVELO_BUILD_DIR) when it is missing. Uses the current X
# display, or a virtual one when there is none. KARVELO_LANG chooses the
# locale (default ja_JP.UTF-8; C shows the same windows under code page 1252).
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$KARVELO_ROOT"

pl_only=0
if [[ ${1:-} == --pl-only ]]; then pl_only=1; shift; fi
out=$(realpath -m "${1:-build/screenshots}")
# The pictures show the Wine prefix as the project prepares it, its fonts
# above all. Once: not again when this script runs itself on a virtual
# display, nor when scripts/run.sh has just set up.
[[ -n ${KARVELO_SET_UP:-} ]] || "$KARVELO_ROOT/scripts/setup.sh"
export KARVELO_SET_UP=1

if ! { [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; }; then
  args=()
  ((pl_only)) && args+=(--pl-only)
  exec "$KARVELO_ROOT/scripts/with-display.sh" "$0" "${args[@]}" "$out"
fi

build=${KARVELO_BUILD_DIR:-build/win}
exe=$KARVELO_ROOT/$build/src/app/karvelo.exe
if [[ ! -f $exe ]]; then
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j"$(nproc)" --target karvelo >/dev/null
fi
mkdir -p "$out"

# A folder of its own: the program, and the samples as its characters.
work=$(mktemp -d "${TMPDIR:-/tmp}/karvelo-shots-$$-XXXXXX")
mkdir -p "$work/Settings"
cp "$exe" "$work/"
cp "$KARVELO_ROOT"/samples/*.txt "$work/Settings/"

export WINEPREFIX=$KARVELO_WINEPREFIX
export LANG=${KARVELO_LANG:-ja_JP.UTF-8}
export LC_ALL=$LANG
standin_pid=
# A stand-in LimeChat2 (the tests' chat client) for the target dialog,
# started first so that Karvelo's windows come above it.
standin=$KARVELO_ROOT/$build/tests/fixtures/clients/LimeChat2.exe
if ((!pl_only)) && [[ -f $standin ]]; then
  ("$KARVELO_WINE" "$standin" --title '#trpg - LimeChat' </dev/null >/dev/null 2>&1) &
  standin_pid=$!
  for _ in $(seq 1 300); do
    xdotool search --onlyvisible --name 'LimeChat' >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
(cd "$work" && exec "$KARVELO_WINE" "$work/karvelo.exe" </dev/null >/dev/null 2>&1) &
wine_pid=$!
stop() {
  kill "$wine_pid" 2>/dev/null || true
  [[ -z $standin_pid ]] || kill "$standin_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT

# Waits (up to TRIES tenths of a second, 300 by default) for a visible
# window whose title matches; prints its id.
wait_window() {
  local w=
  for _ in $(seq 1 "${2:-300}"); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [[ -n $w ]] && { echo "$w"; return 0; }
    sleep 0.1
  done
  [[ -n ${2:-} ]] || echo "screenshots: no window \"$1\" appeared" >&2
  return 1
}
# Waits until no visible window matches.
wait_gone() {
  for _ in $(seq 1 300); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "screenshots: the window \"$1\" did not close" >&2
  return 1
}
focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
}
# Keys to the window, as typed.
keys() {
  local w=$1; shift
  focus "$w"
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.5
  done
}
# A menu command with the keyboard (Alt+letter, letter); prints the id of
# the dialog it opens. A key that reached another window is tried again.
menu() {  # letter letter dialog-title [tenths of a second to wait, 50]
  local d=
  for _ in 1 2 3; do
    keys "$main" "alt+$1" "$2"
    d=$(wait_window "$3" "${4:-50}") && { echo "$d"; return 0; }
    keys "$main" Escape Escape
  done
  echo "screenshots: no window \"$3\" appeared" >&2
  return 1
}
# The window's client area holds CLIENT_W x CLIENT_H pixels (96 DPI, the
# sizes the program gives its windows) below the caption and the menu bar:
# clicks at client coordinates.
click() {  # window client_w client_h x y [repeat]
  local w=$1 cw=$2 ch=$3 x=$4 y=$5 n=${6:-1}
  local width height
  width=$(xwininfo -id "$w" | awk '/Width:/ {print $2}')
  height=$(xwininfo -id "$w" | awk '/Height:/ {print $2}')
  local border=$(((width - cw) / 2))
  local top=$((height - ch - border))
  xdotool mousemove --window "$w" $((border + x)) $((top + y)) click --repeat "$n" --delay 80 1
  sleep 0.4
}
# A drag with the left button held, from client point (x, y) to (x2, y2).
drag() {  # window client_w client_h x y x2 y2
  local w=$1 cw=$2 ch=$3
  local width height
  width=$(xwininfo -id "$w" | awk '/Width:/ {print $2}')
  height=$(xwininfo -id "$w" | awk '/Height:/ {print $2}')
  local border=$(((width - cw) / 2))
  local top=$((height - ch - border))
  xdotool mousemove --window "$w" $((border + $4)) $((top + $5)) mousedown 1
  sleep 0.3
  xdotool mousemove --window "$w" $((border + $6)) $((top + $7))
  sleep 0.3
  xdotool mouseup 1
  sleep 0.4
}
# Lets Wine finish painting, then saves the window.
shoot() {
  sleep 1
  import -window "$1" -strip "$out/$2"
  echo "$out/$2"
}

# The main window (client 538 x 491 in PL mode) and its title "Karvelo : ...".
main=$(wait_window '^Karvelo : ')
main_w=538
main_h=491

# "ファイル(&F)" > "キャラクターの設定(&C)".
open_characters() {
  chara=$(menu f c '^キャラクターの設定$')
  focus "$chara"
}
# Entry N of the dialog's file list (at 4, 4), the samples in name order:
# fighter, investigator, sorcerer. Chosen with the keys, which do not depend
# on the font's row height: a click below the entries takes the focus (and
# the selection away, so that no click lands on a selected caption, which
# would start renaming it), Home and Down choose.
pick_entry() {
  click "$chara" 660 420 40 400
  xdotool key --clearmodifiers Home
  sleep 0.4
  down "$1"
}
# Down N times, to the window that has the focus.
down() {
  for ((i = 0; i < $1; i++)); do
    xdotool key --clearmodifiers Down
    sleep 0.4
  done
}
# The dialog's client area is 660 x 420; OK / 追加 at (500, 388), 75 x 25,
# キャンセル / 閉じる beside it; the page tabs along the top of (150, 4).
chara_button1() { click "$chara" 660 420 537 400; }
chara_button2() { click "$chara" 660 420 618 400; }
chara_tab() { click "$chara" 660 420 "$1" 14; }

open_characters
pick_entry 0
if ((!pl_only)); then
  shoot "$chara" karvelo-chara-basic.png
  chara_tab 230
  shoot "$chara" karvelo-chara-values.png
  chara_tab 285
  shoot "$chara" karvelo-chara-messages.png
  chara_tab 180
fi
chara_button1
wait_gone '^キャラクターの設定$'

# Two fate dice ("フェイト" and the count beside it), then the first macro
# (the first row of the list, below the search box).
click "$main" $main_w $main_h 10 333
click "$main" $main_w $main_h 95 333 2
xdotool key --clearmodifiers End BackSpace BackSpace BackSpace 2
sleep 0.3
click "$main" $main_w $main_h 120 80
shoot "$main" karvelo-pl.png
((pl_only)) && exit 0

# A modifier for the next rounds: a double-click on the empty modifier list
# opens the editor (client 400 x 291); its name, the tag "近接" (the sixth
# in the list: a click on the first one's name, five times Down, Space
# ticks it), +1 and 3 rounds.
click "$main" $main_w $main_h 200 470 2
buff=$(wait_window '^能力値修正の設定$')
focus "$buff"
click "$buff" 400 291 200 18
# A character at a time: xdotool types a character the keyboard lacks by
# mapping it to a spare key for the moment, and a second one typed before
# the first was taken can take its place.
for ch in 祝 福; do
  xdotool type "$ch"
  sleep 0.5
done
click "$buff" 400 291 80 62
down 5
xdotool key --clearmodifiers space
click "$buff" 400 291 220 209 2
xdotool key --clearmodifiers End BackSpace BackSpace 1
click "$buff" 400 291 184 237 2
xdotool key --clearmodifiers End BackSpace BackSpace 3
sleep 0.3
shoot "$buff" karvelo-buff.png
click "$buff" 400 291 273 270
wait_gone '^能力値修正の設定$'
click "$main" $main_w $main_h 120 80
shoot "$main" karvelo-pl-buff.png

# The search: Ctrl+F, "rongu" typed as with the input method off; then Esc,
# which empties the box again for the pictures that follow.
keys "$main" ctrl+f
xdotool type --delay 150 rongu
sleep 0.3
shoot "$main" karvelo-search.png
keys "$main" Escape

# A status command (":" starts one): the list shows each change before
# Enter; Esc leaves it, changing nothing.
keys "$main" ctrl+f
xdotool type --delay 150 ':HP-(12-{受け流し}) フェイト-1'
sleep 0.3
shoot "$main" karvelo-status.png
keys "$main" Escape

# The target dialog, with the stand-in LimeChat2 started above.
# It lists the other programs' windows as it opens: a moment longer.
SECONDS=0
dest=$(menu f s '^対象プロセスの選択$' 200)
echo "screenshots: the target dialog took ${SECONDS} s to appear" >&2
shoot "$dest" karvelo-dest.png
keys "$dest" Escape
wait_gone '^対象プロセスの選択$'

# GM mode ("モード(&M)" > "GM用 複数キャラ管理モード(&G)"): the window widens
# by the list's 220 pixels, which shows the fighter loaded in PL mode; "追加"
# for the investigator and the sorcerer, then "閉じる". The sorcerer's row
# made current and her third macro composed, with the keys (see pick_entry):
# a click below the GM list's rows, Home and Down twice; a click on the
# first macro, Down twice.
keys "$main" alt+m g
sleep 1
main_w=$((538 + 220))
open_characters
for row in 1 2; do
  pick_entry "$row"
  chara_button1
done
chara_button2
wait_gone '^キャラクターの設定$'
click "$main" $main_w $main_h 60 400
xdotool key --clearmodifiers Home
down 2
click "$main" $main_w $main_h $((220 + 120)) 80
down 2
shoot "$main" karvelo-gm.png

# "ファイル(&F)" > "キャラクターの書き出し(&X)" for the sorcerer; Enter copies
# the text shown to the clipboard.
export=$(menu f x '^キャラクターの書き出し$')
shoot "$export" karvelo-export.png
keys "$export" Return
wait_gone '^キャラクターの書き出し$'
# The character dialog's "読み込み" (page "基本設定", beside "データ"), and in
# the data dialog (client 460 x 410) "クリップボードから貼り付け"; then Esc,
# which changes nothing.
open_characters
pick_entry 0
click "$chara" 660 420 267 80
data=$(wait_window '^変数データの設定$')
focus "$data"
click "$data" 460 410 103 218
shoot "$data" karvelo-import.png
keys "$data" Escape
wait_gone '^変数データの設定$'
chara_button2
wait_gone '^キャラクターの設定$'

# The session: the stand-in chosen as the target (Enter is OK in the target
# dialog), Karvelo closed with "終了(&E)" and the stand-in ended; Karvelo
# started again comes back as it was and tells that the target is missing.
if [[ -n $standin_pid ]]; then
  dest=$(menu f s '^対象プロセスの選択$' 200)
  keys "$dest" Return
  wait_gone '^対象プロセスの選択$'
  wait_window '^Karvelo : LimeChat2$' >/dev/null
  keys "$main" alt+f e
  wait_gone '^Karvelo : '
  "$KARVELO_WINE" taskkill /f /im LimeChat2.exe >/dev/null 2>&1 || true
  wait_gone 'LimeChat'
  (cd "$work" && exec "$KARVELO_WINE" "$work/karvelo.exe" </dev/null >/dev/null 2>&1) &
  wine_pid=$!
  main=$(wait_window '^Karvelo : ')
  shoot "$main" karvelo-session.png

  # A round of the fight in that session: the GM list widened by its
  # splitter (at 217) to show the initiative beside the long names, the
  # list in initiative order (朝倉 12, レオン 8, ミリア 5), "回避" in the
  # search box, and 次の手番 (Ctrl+N) five times: through the three into
  # the second round, レオン's turn, his dodge composed.
  drag "$main" $main_w $main_h 218 300 280 300
  main_w=$((main_w + 62))
  keys "$main" ctrl+f
  xdotool type --delay 150 "回避"
  for _ in 1 2 3 4 5; do
    xdotool key --clearmodifiers ctrl+n
    sleep 0.4
  done
  shoot "$main" karvelo-round.png
fi
