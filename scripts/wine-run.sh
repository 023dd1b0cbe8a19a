#!/usr/bin/env bash
# Runs a Windows test executable under Wine, quietly, in the project's own Wine prefix, after
# making sure that the prefix's persistent server is up (wine-prepare.sh: cheap when it is, and
# it says why a test program must never be the one that starts the server).
#
# A 64-bit program is run by Wine's 64-bit loader itself. Debian's `wine` is the 32-bit loader,
# which hands a 64-bit program on to a start.exe that starts it as a new process and waits for
# it; under load that hand-off now and then loses the program's output or never sees it end.
#
# A GoogleTest program that ends with status 0 must also have written its report: Wine now and
# then ends a program early with that status, which would otherwise pass as a success.
bash "$(dirname "$0")/wine-prepare.sh" || exit 1
export WINEDEBUG=-all
export WINEARCH=win64
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/varok-wine}
export WINEDLLOVERRIDES="mscoree,mshtml="

# The PE machine field of `$1` (the 2 bytes after the "PE\0\0" signature whose offset is at
# 0x3c), as 4 hex digits; nothing when the file is no PE image.
pe_machine() {
  local offset signature
  offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ') || return 0
  [ -n "$offset" ] || return 0
  signature=$(od -An -tx1 -j"$offset" -N6 "$1" 2>/dev/null | tr -d ' \n')
  [ "${signature:0:8}" = 50450000 ] && echo "${signature:10:2}${signature:8:2}"
}

loader=wine
if [ "$(pe_machine "${1:-}")" = 8664 ]; then
  loader64=$(command -v wine64 || echo /usr/lib/wine/wine64)  # Debian keeps it off the PATH
  [ -x "$loader64" ] && loader=$loader64
fi

# A GoogleTest program names its report flag in its image; one asked to list its tests or to
# write a report of the caller's own is left alone.
if ! grep -q -a -- --gtest_output "${1:-/dev/null}" 2>/dev/null ||
   [[ " $* " == *" --gtest_list_tests"* || " $* " == *" --gtest_output"* ]]; then
  exec "$loader" "$@"
fi

report=$(mktemp -d "${TMPDIR:-/tmp}/varok-wine-run.XXXXXX")
export GTEST_OUTPUT="xml:Z:$report/report.xml"
"$loader" "$@" &
program=$!
# When this script is killed (ctest's time-out), the program goes too; the watcher keeps none of
# the caller's output open.
(while kill -0 $$ 2>/dev/null; do sleep 1; done; kill -KILL $program 2>/dev/null) \
  </dev/null >/dev/null 2>&1 &
watcher=$!
trap 'kill -KILL $program 2>/dev/null' TERM INT HUP
status=0
wait $program || status=$?
kill $watcher 2>/dev/null
if [ $status -eq 0 ] && [ ! -s "$report/report.xml" ]; then
  echo "wine-run.sh: $1 ended with status 0 without its test report: it was cut off" >&2
  status=1
fi
rm -rf "$report"
exit $status
