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

# Compiles go through ccache (scripts/setup.sh installs it), whose cache sits
# beside the Wine prefix: a build in a fresh clone reuses what earlier builds
# on this machine compiled, and only what changed is compiled again. Paths are
# taken relative to the clone, so that clones in different folders share it;
# the sloppiness lets the precompiled headers be cached and used.
if command -v ccache >/dev/null 2>&1 && [[ ${KARVELO_CCACHE:-1} == 1 ]]; then
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/karvelo/ccache}
  export CCACHE_BASEDIR=$KARVELO_ROOT
  export CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

# Whether Wine leaves its top-level windows to a window manager. On a virtual
# display there is none, and Wine then waits two seconds for it at every hide
# of a managed window (measured: 2003-2006 ms a hide; 1 ms unmanaged), which
# is most of the time of the window tests. Activation, focus and input stay
# Wine's own either way: a window still has to come to the front before it
# gets keys. On a real desktop the windows are left to its manager (frames,
# moving, task bar). Starts the prefix's Wine session when none runs.
karvelo_wine_managed() {
  if [[ $1 == N ]]; then
    WINEPREFIX=$KARVELO_WINEPREFIX LANG=ja_JP.UTF-8 "$KARVELO_WINE" reg add 'HKCU\Software\Wine\X11 Driver' \
      /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1 || true
  else
    WINEPREFIX=$KARVELO_WINEPREFIX LANG=ja_JP.UTF-8 "$KARVELO_WINE" reg delete 'HKCU\Software\Wine\X11 Driver' \
      /v Managed /f </dev/null >/dev/null 2>&1 || true
  fi
}

# The Wine prefix of the k-th desktop of scripts/with-display.sh --desktops
# (the first is KARVELO_WINEPREFIX itself).
karvelo_desktop_prefix() {
  if [[ $1 == 1 ]]; then echo "$KARVELO_WINEPREFIX"; else echo "$KARVELO_WINEPREFIX-desktop$1"; fi
}

# Makes the given prefix a copy of the prepared KARVELO_WINEPREFIX, unless it
# is one already (copying takes seconds; preparing a prefix anew, minutes).
karvelo_copy_prefix() {
  local target=$1 stamp
  stamp=$(cat "$KARVELO_WINEPREFIX"/.karvelo-prefix-* 2>/dev/null | md5sum; ls "$KARVELO_WINEPREFIX"/.karvelo-prefix-* 2>/dev/null)
  if [[ -f $target/.karvelo-copy-of && $(cat "$target/.karvelo-copy-of") == "$stamp" ]]; then return; fi
  WINEPREFIX=$KARVELO_WINEPREFIX wineserver -w 2>/dev/null || true
  rm -rf "$target"
  cp -a "$KARVELO_WINEPREFIX" "$target"
  echo "$stamp" >"$target/.karvelo-copy-of"
}
