# Shared settings of the project's scripts; sourced, not run.
KARVELO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export KARVELO_ROOT
# The project's own Wine prefix, kept outside the work tree so that a fresh
# clone on the same machine reuses it.
export KARVELO_WINEPREFIX=${KARVELO_WINEPREFIX:-$HOME/.cache/karvelo/wine64}
# No Mono/Gecko download prompts: the machine has no network for them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# Debian's wine starts 64-bit programs through /usr/lib/wine/wine64.
export KARVELO_WINE=${KARVELO_WINE:-wine}
