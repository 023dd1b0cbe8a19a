#!/usr/bin/env bash
# Readies the project's Wine prefix for test programs: leaves a persistent wineserver, and Wine's
# system processes, running with their output on /dev/null, and the prefix made through it.
#
# Why it matters: a Wine program that finds no server running starts one, and that server and
# the system processes it spawns (services, plugplay, rpcss ...) keep the program's standard
# error open. Under ctest that is the test's output pipe, and ctest waits for the pipe to close
# as well as for the program to end: a test that happened to start the server would "run" for
# as long as the server lives. So test programs must always find a server started here.
#
# The persistent server is started first and the prefix is made through it, as its first client.
# A prefix made under a server of its own would need that server replaced once it is made
# (`wineserver -p` cannot make a running server persistent), and waiting for it to end takes
# longer than any bound on a busy machine; stopping it instead leaves the prefix half made and
# its system processes running without a server, and programs then fail or hang.
#
# One prefix serves both Windows targets: it is a 64-bit one (WoW64), which runs 32- and 64-bit
# programs alike, whichever target's tests happen to create it. A 32-bit-only prefix that this
# script prepared (before there were 64-bit tests) cannot start a 64-bit program: it is made anew.
#
# Safe to run concurrently (one run at a time, under a lock); cheap when the server is up.
set -euo pipefail
export WINEDEBUG=-all WINEARCH=win64
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/varok-wine}
export WINEDLLOVERRIDES="mscoree,mshtml="

serverRecord="$WINEPREFIX/varok-wineserver.pid"

# True when the server this script started is still running.
server_is_ours() {
  local pid
  pid=$(cat "$serverRecord" 2>/dev/null) || return 1
  [ -n "$pid" ] && grep -q wineserver "/proc/$pid/cmdline" 2>/dev/null
}
# A made prefix holds its registry, which its server writes within half a minute of making it; a
# 64-bit one holds the folder of 32-bit system files as well.
prefix_made() { [ -f "$WINEPREFIX/system.reg" ]; }
prefix_is_64bit() { [ -d "$WINEPREFIX/drive_c/windows/syswow64" ]; }

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9

server_is_ours && prefix_made && prefix_is_64bit && exit 0

# Only a 32-bit prefix that this script has prepared before (it holds the server record) is
# made anew; any other is somebody's own.
if prefix_made && ! prefix_is_64bit && [ ! -f "$serverRecord" ]; then
  echo "wine-prepare.sh: $WINEPREFIX is a 32-bit Wine prefix; name another WINEPREFIX" >&2
  exit 1
fi
# Whatever server runs on this prefix now is stopped and waited out, with its system processes:
# one started some other way may be persistent and never end by itself, one that ends by itself
# would leave test programs to start the next, and ours serves a prefix about to be made anew.
if [ -d "$WINEPREFIX" ]; then
  wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
  wineserver -w </dev/null >/dev/null 2>&1 9>&- || true
fi
if prefix_made && ! prefix_is_64bit; then rm -rf "$WINEPREFIX"; fi
# A prefix without its registry was cut off while it was being made: it is made anew. A folder
# that holds anything else is somebody's own.
created=false
if ! prefix_made; then
  if [ -n "$(ls -A "$WINEPREFIX" 2>/dev/null)" ] && [ ! -d "$WINEPREFIX/drive_c" ]; then
    echo "wine-prepare.sh: $WINEPREFIX is no Wine prefix; name another WINEPREFIX" >&2
    exit 1
  fi
  rm -rf "$WINEPREFIX"
  created=true
fi
mkdir -p "$WINEPREFIX"
rm -f "$serverRecord"
setsid wineserver -f -p </dev/null >/dev/null 2>&1 9>&- &
server=$!
# Let it bind its socket (in the server folder it works in) before any client looks for it.
for _ in $(seq 100); do [ -S "$(readlink "/proc/$server/cwd")/socket" ] && break; sleep 0.05; done
# The first client of a new server starts the system processes, and makes the prefix when it is
# not made yet; let it be this one. It returns once both are done.
wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
# A new prefix is kept only once its registry is written, so that a run cut off before then
# makes it anew next time rather than using it half made.
if $created; then
  for _ in $(seq 120); do prefix_made && break; sleep 0.5; done
fi
if ! prefix_made || ! prefix_is_64bit; then
  echo "wine-prepare.sh: no 64-bit Wine prefix made in $WINEPREFIX (is wine64 installed?)" >&2
  exit 1
fi
# Only now may test programs use the server (wine-run.sh reads this record without the lock).
echo "$server" >"$serverRecord.new"
mv "$serverRecord.new" "$serverRecord"
