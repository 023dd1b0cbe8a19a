#!/usr/bin/env bash
# scripts/install-deps.sh: what it says for each set of missing packages, and whether the job may
# go on. dpkg-query, id and apt-get are stand-ins on PATH, so nothing is installed: MISSING lists
# the packages the stand-in dpkg-query reports as not installed, USER_ID is what id answers (not
# root unless set), and apt-get always fails, as it does without a network.
set -uo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps.sh
shims=$(mktemp -d)
trap 'rm -rf "$shims"' EXIT
cat >"$shims/dpkg-query" <<'SHIM'
#!/usr/bin/env bash
package=${!#}
[[ " $MISSING " == *" $package "* ]] && exit 1
echo "install ok installed"
SHIM
printf '#!/bin/sh\necho "${USER_ID:-1000}"\n' >"$shims/id"
printf '#!/bin/sh\nexit 100\n' >"$shims/apt-get"
chmod +x "$shims/dpkg-query" "$shims/id" "$shims/apt-get"

install='apt-get update && apt-get install -y --no-install-recommends'
failures=0
# check PROFILE "MISSING" STATUS STDERR
check() {
  local err code
  err=$(MISSING=$2 USER_ID=${USER_ID:-1000} PATH="$shims:$PATH" bash "$script" $1 2>&1 >/dev/null)
  code=$?
  if [ "$code" != "$3" ] || [ "$err" != "$4" ]; then
    echo "FAILED profile '$1' with '$2' missing: status $code (expected $3)"
    echo "  said:     ${err@Q}"
    echo "  expected: ${4@Q}"
    failures=$((failures + 1))
  fi
}

check run '' 0 ''
check run 'valgrind wine32:i386 python3-matplotlib' 0 ''
check run 'g++ ninja-build' 1 "Missing packages. As root, run:
  $install g++ ninja-build"
check all 'python3-matplotlib' 0 "Optional packages missing (python3-matplotlib): going on without them. As root, run:
  $install python3-matplotlib"
check all 'valgrind python3-matplotlib' 1 "Missing packages. As root, run:
  $install valgrind python3-matplotlib"
check all 'wine32:i386' 1 "Missing packages. As root, run:
  dpkg --add-architecture i386 && $install wine32:i386"
check '' 'cmake' 1 "Missing packages. As root, run:
  $install cmake"
check frobnicate '' 2 'usage: install-deps.sh [PROFILE...]: run, all, or a preset (linux-x64 linux-x86 windows-x86 windows-x64 linux-x64-asan linux-x86-asan linux-x64-tsan fuzz valgrind bench bench-x86)'
# A preset asks for what it needs and nothing else: the native preset neither Wine, the cross
# compilers nor the chart package; several presets, for what any of them needs, each package once.
check linux-x64 'wine wine32:i386 g++-mingw-w64-i686 g++-multilib valgrind python3-matplotlib' 0 ''
check linux-x64 'lintian libgtest-dev' 1 "Missing packages. As root, run:
  $install libgtest-dev lintian"
check linux-x86 'g++-multilib wine' 1 "Missing packages. As root, run:
  $install g++-multilib"
check windows-x64 'g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine32:i386' 1 "Missing packages. As root, run:
  dpkg --add-architecture i386 && $install wine32:i386 g++-mingw-w64-x86-64"
check 'linux-x64 windows-x86 valgrind' 'clang-14 valgrind g++-mingw-w64-i686 libbenchmark-dev' 1 "Missing packages. As root, run:
  $install clang-14 g++-mingw-w64-i686 valgrind"
check 'run linux-x64-tsan' 'g++ python3-matplotlib' 1 "Missing packages. As root, run:
  $install g++"
# As root, where apt-get cannot reach its sources: a missing optional package still lets the job
# go on; a missing required one stops it with apt-get's status.
USER_ID=0 check all 'python3-matplotlib' 0 "install-deps: apt-get update failed
install-deps: optional packages not installed (python3-matplotlib): going on without them"
USER_ID=0 check all 'cmake' 100 ''

[ $failures -eq 0 ] && echo "install-deps checks passed"
exit $((failures > 0))
