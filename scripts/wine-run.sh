#!/usr/bin/env bash
# Runs a Windows program in the project's Wine prefix. The locale comes from
# KARVELO_LANG (default ja_JP.UTF-8, which gives the ANSI code page 932;
# C gives 1252). Used by ctest as the cross-compiling emulator.
source "$(dirname "$0")/common.sh"
export WINEPREFIX=$KARVELO_WINEPREFIX
export LANG=${KARVELO_LANG:-ja_JP.UTF-8}
export LC_ALL=$LANG
exec "$KARVELO_WINE" "$@"
