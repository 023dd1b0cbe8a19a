#!/usr/bin/env bash
# Runs a Windows test executable under Wine, quietly, in the project's own Wine prefix.
export WINEDEBUG=-all
export WINEARCH=win32
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/varok-wine}
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
