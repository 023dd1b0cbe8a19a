#!/usr/bin/env bash
# Installs the Debian 12 packages that a job needs.
# Usage: scripts/install-deps.sh [PROFILE...]
#   run     building the library and the varok tool for this machine (scripts/run.sh)
#   PRESET  what scripts/test.sh needs to build, test and check that preset: linux-x64, linux-x86,
#           windows-x86, windows-x64, linux-x64-asan, linux-x86-asan, linux-x64-tsan, fuzz,
#           valgrind, bench, bench-x86
#   all     everything (the default): every preset, and the optional chart package of
#           scripts/bench.sh
# Several profiles install what any of them needs. As root it installs what is missing.
# Otherwise it prints the one apt-get line to run and fails when a required package is missing.
# An optional package never stops a job: when it cannot be installed, only what it serves is
# left out.
set -euo pipefail

[ $# -gt 0 ] || set -- all

# One package a line, so that lists changed on several branches merge cleanly.
RUN_PACKAGES=(
  g++
  cmake
  ninja-build
  pkg-config
)

# Every test run: the test framework, the scripts' tools, the source format check.
TEST_PACKAGES=(
  ca-certificates
  git
  make
  googletest
  libgtest-dev
  python3
  clang-format-14
)

# A platform preset's package check and client benchmark (scripts/check-package.sh,
# scripts/bench-client.sh).
CLIENT_PACKAGES=(
  libfast-float-dev
)

# The Linux presets: the consumer built by clang too, and the .deb packages (CPack's DEB generator
# runs file and dpkg-shlibdeps; lintian checks the packages), gdb (the build has it write the
# printers' layout of the library, and the debugger test runs it), and the Python package's tests
# (pytest, on linux-x64).
LINUX_PACKAGES=(
  clang-14
  file
  dpkg-dev
  lintian
  gdb
  python3-pytest
)

# Packages of the i386 architecture (":i386") need it added to dpkg first.
I686_PACKAGES=(
  g++-multilib
)

# The Windows presets: the cross compiler, varok.lib (llvm-dlltool), varok_text.lib (clang,
# llvm-lib) and the MSVC-ABI modules (clang, lld-link), the PDB zips' build by clang with lld and
# the check of its PDB files (llvm-pdbutil, llvm-readobj), Wine in a 64-bit prefix that runs 32-
# and 64-bit programs, the zips' check.
WINDOWS_PACKAGES=(
  clang-14
  llvm-14
  lld-14
  wine
  wine64
  wine32:i386
  unzip
)
WINDOWS_X86_PACKAGES=(
  g++-mingw-w64-i686
  binutils-mingw-w64-i686
)
WINDOWS_X64_PACKAGES=(
  g++-mingw-w64-x86-64
  binutils-mingw-w64-x86-64
)

FUZZ_PACKAGES=(
  clang-14
  libclang-rt-14-dev
  llvm-14
)

BENCH_PACKAGES=(
  libbenchmark-dev
  libfast-float-dev
)

OPTIONAL_PACKAGES=(
  python3-matplotlib  # the chart of scripts/bench.sh (bench/chart.png)
)

required=() optional=()
add_profile() {
  case $1 in
    run) required+=("${RUN_PACKAGES[@]}") ;;
    linux-x64 | linux-x64-asan | linux-x64-tsan)
      required+=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLIENT_PACKAGES[@]}" "${LINUX_PACKAGES[@]}") ;;
    linux-x86 | linux-x86-asan)
      required+=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLIENT_PACKAGES[@]}" "${LINUX_PACKAGES[@]}"
        "${I686_PACKAGES[@]}") ;;
    windows-x86)
      required+=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLIENT_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
        "${WINDOWS_X86_PACKAGES[@]}") ;;
    windows-x64)
      required+=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLIENT_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
        "${WINDOWS_X64_PACKAGES[@]}") ;;
    fuzz) required+=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}") ;;
    valgrind) add_profile linux-x64; required+=(valgrind) ;;
    bench) required+=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}") ;;
    bench-x86) required+=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${I686_PACKAGES[@]}") ;;
    all)
      local p
      for p in linux-x64 linux-x86 windows-x86 windows-x64 fuzz valgrind bench bench-x86; do add_profile $p; done
      optional+=("${OPTIONAL_PACKAGES[@]}") ;;
    *)
      echo "usage: install-deps.sh [PROFILE...]: run, all, or a preset (linux-x64 linux-x86 windows-x86" \
        "windows-x64 linux-x64-asan linux-x86-asan linux-x64-tsan fuzz valgrind bench bench-x86)" >&2
      exit 2 ;;
  esac
}
for profile in "$@"; do add_profile "$profile"; done
# Each package once, in the order of the lists.
mapfile -t required < <(printf '%s\n' "${required[@]}" | awk '!seen[$0]++')
[ ${#optional[@]} -eq 0 ] || mapfile -t optional < <(printf '%s\n' "${optional[@]}" | awk '!seen[$0]++')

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
