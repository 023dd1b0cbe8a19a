#!/usr/bin/env bash
# Creates the project's Wine prefix once and keeps a wineserver running, so that every test
# program under Wine starts fast.
set -euo pipefail
export WINEDEBUG=-all WINEARCH=win32
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/varok-wine}
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
fi
wineserver -p >/dev/null 2>&1 || true
