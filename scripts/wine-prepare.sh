#!/usr/bin/env bash
# Readies the project's Wine prefix for test programs: creates it once, then leaves a persistent
# wineserver, and Wine's system processes, running with their output on /dev/null.
#
# Why it matters: a Wine program that finds no server running starts one, and that server and
# the system processes it spawns (services, plugplay, rpcss ...) keep the program's standard
# error open. Under ctest that is the test's output pipe, and ctest waits for the pipe to close
# as well as for the program to end: a test that happened to start the server would "run" for
# as long as the server lives. So test programs must always find a server started here. The
# server left by creating the prefix is not persistent (`wineserver -p` cannot make a running
# server persistent), so it is waited out and replaced.
#
# Safe to run concurrently (one run at a time, under a lock); cheap when the server is up.
set -euo pipefail
export WINEDEBUG=-all WINEARCH=win32
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/varok-wine}
export WINEDLLOVERRIDES="mscoree,mshtml="

serverRecord="$WINEPREFIX/varok-wineserver.pid"

# True when the server this script started is still running.
server_is_ours() {
  local pid
  pid=$(cat "$serverRecord" 2>/dev/null) || return 1
  [ -n "$pid" ] && grep -q wineserver "/proc/$pid/cmdline" 2>/dev/null
}

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
server_is_ours && exit 0

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
fi
# Wait for any other server on this prefix to end: one left by wineboot ends a few seconds after
# its last client. One that does not (a persistent server started some other way) is stopped.
if ! timeout 20 wineserver -w </dev/null >/dev/null 2>&1 9>&-; then
  wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
  wineserver -w </dev/null >/dev/null 2>&1 9>&- || true
fi
rm -f "$serverRecord"
setsid wineserver -f -p </dev/null >/dev/null 2>&1 9>&- &
server=$!
# Let it bind its socket (in the server folder it works in) before any client looks for it.
for _ in $(seq 100); do [ -S "$(readlink "/proc/$server/cwd")/socket" ] && break; sleep 0.05; done
# The first client of a new server starts the system processes; let it be this one.
wineboot </dev/null >/dev/null 2>&1 9>&- || true
# Only now may test programs use the server (wine-run.sh reads this record without the lock).
echo "$server" >"$serverRecord.new"
mv "$serverRecord.new" "$serverRecord"
