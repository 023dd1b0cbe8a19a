#!/usr/bin/env bash
# Runs a Windows test executable under Wine, quietly, in the project's own Wine prefix, after
# making sure that the prefix's persistent server is up (wine-prepare.sh: cheap when it is, and
# it says why a test program must never be the one that starts the server).
bash "$(dirname "$0")/wine-prepare.sh" || exit 1
export WINEDEBUG=-all
export WINEARCH=win64
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/varok-wine}
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
