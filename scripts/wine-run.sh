#!/usr/bin/env bash
# Runs a Windows test executable under Wine, quietly, in the project's own Wine prefix, after
# making sure that the prefix's persistent server is up (wine-prepare.sh: cheap when it is, and
# it says why a test program must never be the one that starts the server).
bash "$(dirname "$0")/wine-prepare.sh" || exit 1
export WINEDEBUG=-all
export WINEARCH=win64
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/varok-wine}
export WINEDLLOVERRIDES="mscoree,mshtml="

# A GoogleTest program (ctest sets VAROK_WINE_GTEST=1 for them) that ends with status 0 must have
# said "[  PASSED  ]": a Wine run whose server went away can end with 0 without having run
# anything, which would otherwise count as a pass.
if [ "${VAROK_WINE_GTEST:-}" != 1 ]; then exec wine "$@"; fi
output=$(mktemp)
trap 'rm -f "$output"' EXIT
wine "$@" | tee "$output"
code=${PIPESTATUS[0]}
if [ "$code" = 0 ] && ! grep -q '^\[  PASSED  \]' "$output"; then
  echo "wine-run.sh: $1 ended with status 0 but did not report its tests as passed" >&2
  exit 1
fi
exit "$code"
