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

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
# The architecture the prefix was made for, from the registry file's "#arch=win64" line.
prefix_arch() { sed -n '/^#arch=/{s///p;q}' "$WINEPREFIX/system.reg" 2>/dev/null; }

server_is_ours && [ "$(prefix_arch)" = win64 ] && exit 0

if [ -f "$WINEPREFIX/system.reg" ] && [ "$(prefix_arch)" != win64 ]; then
  # Only a prefix that this script has prepared before (it holds the server record) is removed;
  # any other is somebody's own.
  if [ ! -f "$serverRecord" ]; then
    echo "wine-prepare.sh: $WINEPREFIX is a 32-bit Wine prefix; name another WINEPREFIX" >&2
    exit 1
  fi
  # Its server (if any) serves only this prefix; it goes with the prefix.
  wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
  wineserver -w </dev/null >/dev/null 2>&1 9>&- || true
  rm -rf "$WINEPREFIX"
fi
created=false
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1 9>&- || true  # with WINEARCH=win64, wine64 makes it
  created=true
fi
# Wait for any other server on this prefix to end: one left by wineboot ends a few seconds after
# its last client. One that does not (a persistent server started some other way) is stopped.
if ! timeout 20 wineserver -w </dev/null >/dev/null 2>&1 9>&-; then
  wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
  wineserver -w </dev/null >/dev/null 2>&1 9>&- || true
fi
# The registry files are written as that server ends.
if $created && [ "$(prefix_arch)" != win64 ]; then
  echo "wine-prepare.sh: no 64-bit Wine prefix made in $WINEPREFIX (is wine64 installed?)" >&2
  exit 1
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
