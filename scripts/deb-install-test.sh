#!/usr/bin/env bash
# Run as root on a pristine Debian 12 amd64 root by scripts/check-debs.sh, in a folder that holds
# debs/ARCH/ for each architecture (the runtime package, libvarok-dev and varok-tools of that
# architecture, and the runtime's debug symbols as a .ddeb), consumer/ (examples/consumer),
# debugger/ (the debugger test's program, driver and expected answers) and linux-x86.cmake (the
# i686 toolchain file):
#   bash deb-install-test.sh VERSION ARCH...      (ARCH: amd64, i386)
# Installs the packages of every ARCH side by side with dpkg (the runtime and development
# packages of each, the tool of the first), builds the consumer for each against /usr with
# find_package and with pkg-config, with no -L, run path or LD_LIBRARY_PATH of its own, and runs
# it; prints the debugger test's values in GDB, which loads the printers by itself, first without
# the debug symbols (as most users install the packages), then with them, and checks both against
# the same answers; runs the tool; then purges the packages and fails on any file they leave
# behind. i386
# packages are installed beside the machine's own architecture, as on a 64-bit machine that runs
# 32-bit programs, and their consumer is built by g++ -m32.
set -euo pipefail
version=${1:?usage: deb-install-test.sh VERSION ARCH...}
shift
arches=("${@:?usage: deb-install-test.sh VERSION ARCH...}")
fail() { echo "deb-install-test: $*" >&2; exit 1; }

echo "--- the compiler and build tools (${arches[*]})"
tools=(g++ cmake make pkg-config gdb python3)
if [[ " ${arches[*]} " == *" i386 "* ]]; then
  dpkg --add-architecture i386
  # What the packages depend on comes before the snapshot below, as the build tools do.
  tools+=(g++-multilib libc6:i386 libgcc-s1:i386 libstdc++6:i386)
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${tools[@]}" >/dev/null

# Every path outside the places that change anyway (dpkg's and apt's records, logs, caches, and
# the bytecode that GDB, run as root, leaves of its own and the C++ library's Python modules).
paths() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /root \
    -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache -o -path /var/log \) -prune -o -print |
    grep -vE '^/usr/share/(gdb|gcc)/python/.*__pycache__' | sort
}
paths >/tmp/before

# The tool of the first architecture only: two would both be /usr/bin/varok.
packages=()
for arch in "${arches[@]}"; do
  for deb in debs/"$arch"/*.deb; do
    [[ $arch != "${arches[0]}" && $(basename "$deb") == varok-tools_* ]] && continue
    packages+=("$deb")
  done
done
echo "--- dpkg -i ${packages[*]}"
dpkg -i "${packages[@]}"
for arch in "${arches[@]}"; do
  [ "$(dpkg-query -W -f='${Version}' "libvarok-dev:$arch")" = "$version-1" ] ||
    fail "libvarok-dev:$arch is not $version-1"
done

runpath() { readelf -d "$1" | grep -E 'RPATH|RUNPATH' || true; }

for arch in "${arches[@]}"; do
  cmake_args=() cxx=(g++) pc_env=() word=ELF64
  if [ "$arch" = i386 ]; then
    cmake_args=(-DCMAKE_TOOLCHAIN_FILE="$PWD/linux-x86.cmake")
    cxx=(g++ -m32 -msse2 -mfpmath=sse)
    pc_env=(PKG_CONFIG_LIBDIR=/usr/lib/i386-linux-gnu/pkgconfig)
    word=ELF32
  fi
  echo "--- consumer with find_package ($arch)"
  cmake -S consumer -B "/tmp/cmake-consumer-$arch" -DCMAKE_BUILD_TYPE=Release "${cmake_args[@]}" >/dev/null
  cmake --build "/tmp/cmake-consumer-$arch" >/dev/null
  program=/tmp/cmake-consumer-$arch/consumer
  readelf -h "$program" | grep -q "Class: *$word" || fail "the $arch consumer is no $word program"
  [ -z "$(runpath "$program")" ] || fail "the CMake consumer has a run path: $(runpath "$program")"
  env -u LD_LIBRARY_PATH "$program"

  echo "--- consumer with pkg-config ($arch)"
  flags=$(env "${pc_env[@]}" pkg-config --cflags --libs varok varok-text)
  case " $flags " in *" -L"* | *" -I"*) fail "pkg-config gives a -L or -I for /usr: $flags" ;; esac
  "${cxx[@]}" -std=c++17 -O2 consumer/consumer.cpp consumer/public_headers.cpp $flags -o "/tmp/pc-consumer-$arch"
  [ -z "$(runpath "/tmp/pc-consumer-$arch")" ] || fail "the pkg-config consumer has a run path"
  env -u LD_LIBRARY_PATH "/tmp/pc-consumer-$arch"

  echo "--- the debugger's printers without debug symbols ($arch)"
  "${cxx[@]}" -std=c++17 -O0 -g debugger/printer_subjects.cpp $flags -o "/tmp/printer-subjects-$arch"
  python3 debugger/check_printers.py --system --gdb gdb --program "/tmp/printer-subjects-$arch" \
    --expected debugger/printers.txt
done

# The debug symbols, installed now, change no answer: the printers read the objects by the
# layout of the same build either way.
symbols=(debs/*/*.ddeb)
echo "--- dpkg -i ${symbols[*]}"
dpkg -i "${symbols[@]}"
packages+=("${symbols[@]}")
for arch in "${arches[@]}"; do
  echo "--- the debugger's printers with debug symbols ($arch)"
  python3 debugger/check_printers.py --system --gdb gdb --program "/tmp/printer-subjects-$arch" \
    --expected debugger/printers.txt
done

echo "--- the tool (${arches[0]})"
[ -z "$(runpath /usr/bin/varok)" ] || fail "/usr/bin/varok has a run path: $(runpath /usr/bin/varok)"
[ "$(varok --version)" = "varok $version" ] || fail "varok --version says $(varok --version)"
varok read 0x1A

echo "--- dpkg --purge"
mapfile -t installed < <(for deb in "${packages[@]}"; do dpkg-deb -W --showformat='${Package}:${Architecture}\n' "$deb"; done)
dpkg --purge "${installed[@]}"
paths >/tmp/after
# The build tools' own files came before the snapshot; what is new now was left by the packages.
left=$(comm -13 /tmp/before /tmp/after)
[ -z "$left" ] || fail "left after purging the packages: $left"
gone=$(comm -23 /tmp/before /tmp/after)
[ -z "$gone" ] || fail "gone after purging the packages: $gone"
echo "deb-install-test: installed (${arches[*]}), used and purged without a trace"
