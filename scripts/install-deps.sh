#!/usr/bin/env bash
# Installs the Debian 12 packages that a job needs.
# Usage: scripts/install-deps.sh [run|all]
#   run  building the library and the varok tool for this machine (scripts/run.sh)
#   all  everything (the default): the four targets, the checked runs, the package and README
#        checks, the benchmarks (scripts/test.sh, scripts/bench.sh)
# As root it installs what is missing. Otherwise it prints the one apt-get line to run and fails
# when a required package is missing. An optional package never stops a job: when it cannot be
# installed, only what it serves is left out.
set -euo pipefail

profile=${1:-all}

# One package a line, so that lists changed on several branches merge cleanly.
RUN_PACKAGES=(
  g++
  cmake
  ninja-build
  pkg-config
)

# Packages of the i386 architecture (":i386") need it added to dpkg first.
TEST_PACKAGES=(
  ca-certificates
  git
  make
  g++-multilib
  googletest
  libgtest-dev
  libbenchmark-dev
  libfast-float-dev
  g++-mingw-w64-i686
  binutils-mingw-w64-i686
  g++-mingw-w64-x86-64
  binutils-mingw-w64-x86-64
  clang-14
  libclang-rt-14-dev
  llvm-14
  lld-14
  clang-format-14
  valgrind
  python3
  gdb
  wine
  wine32:i386
  wine64
)

OPTIONAL_PACKAGES=(
  python3-matplotlib  # the chart of scripts/bench.sh (bench/chart.png)
)

case $profile in
  run) required=("${RUN_PACKAGES[@]}") optional=() ;;
  all) required=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") optional=("${OPTIONAL_PACKAGES[@]}") ;;
  *) echo "usage: install-deps.sh [run|all]" >&2; exit 2 ;;
esac

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' || echo "$p"
  done
}
mapfile -t missing < <(missing_of "${required[@]}")
mapfile -t missing_optional < <(missing_of "${optional[@]}")
[ $((${#missing[@]} + ${#missing_optional[@]})) -eq 0 ] && exit 0

wanted=("${missing[@]}" "${missing_optional[@]}")
needs_i386=false
[[ " ${wanted[*]} " == *":i386 "* ]] && needs_i386=true

if [ "$(id -u)" != 0 ]; then
  line="apt-get update && apt-get install -y --no-install-recommends ${wanted[*]}"
  $needs_i386 && line="dpkg --add-architecture i386 && $line"
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Missing packages. As root, run:" >&2
    echo "  $line" >&2
    exit 1
  fi
  echo "Optional packages missing (${missing_optional[*]}): going on without them. As root, run:" >&2
  echo "  $line" >&2
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$needs_i386 && dpkg --add-architecture i386
# With only optional packages missing, a failed update (no network, say) must not stop the job;
# their install below then fails on its own and is reported.
if [ ${#missing[@]} -eq 0 ]; then
  apt-get update -qq || echo "install-deps: apt-get update failed" >&2
else
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_optional[@]} -gt 0 ]; then
  apt-get install -y -qq --no-install-recommends "${missing_optional[@]}" ||
    echo "install-deps: optional packages not installed (${missing_optional[*]}): going on without them" >&2
fi
