#!/usr/bin/env bash
# Runs a Windows test executable under Wine, quietly, in the project's own Wine prefix. Makes
# sure first that the prefix's persistent server is up (see wine-prepare.sh for why a test
# program must never be the one that starts it).
export WINEDEBUG=-all
export WINEARCH=win32
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/varok-wine}
export WINEDLLOVERRIDES="mscoree,mshtml="
pid=$(cat "$WINEPREFIX/varok-wineserver.pid" 2>/dev/null)
if [ -z "$pid" ] || ! grep -q wineserver "/proc/$pid/cmdline" 2>/dev/null; then
  bash "$(dirname "$0")/wine-prepare.sh" || exit 1
fi
exec wine "$@"
