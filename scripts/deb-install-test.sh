#!/usr/bin/env bash
# Run as root on a pristine Debian 12 amd64 root by scripts/check-debs.sh, in a folder that holds
# debs/ (libvarok0, libvarok-dev, varok-tools of one architecture), consumer/ (examples/consumer)
# and linux-x86.cmake (the i686 toolchain file):
#   bash deb-install-test.sh VERSION amd64|i386
# Installs the packages with dpkg, builds the consumer against /usr with find_package and with
# pkg-config, with no -L, run path or LD_LIBRARY_PATH of its own, and runs it; runs the tool;
# then purges the packages and fails on any file they leave behind. The i386 packages are
# installed beside the machine's own architecture, as on a 64-bit machine that runs 32-bit
# programs, and their consumer is built by g++ -m32.
set -euo pipefail
version=${1:?usage: deb-install-test.sh VERSION amd64|i386}
arch=${2:?usage: deb-install-test.sh VERSION amd64|i386}
fail() { echo "deb-install-test: $*" >&2; exit 1; }

echo "--- the compiler and build tools ($arch)"
tools=(g++ cmake make pkg-config)
cmake_args=() cxx=(g++) pc_env=()
if [ "$arch" = i386 ]; then
  dpkg --add-architecture i386
  # What the packages depend on comes before the snapshot below, as the build tools do.
  tools+=(g++-multilib libc6:i386 libgcc-s1:i386 libstdc++6:i386)
  cmake_args=(-DCMAKE_TOOLCHAIN_FILE="$PWD/linux-x86.cmake")
  cxx=(g++ -m32 -msse2 -mfpmath=sse)
  pc_env=(PKG_CONFIG_LIBDIR=/usr/lib/i386-linux-gnu/pkgconfig)
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${tools[@]}" >/dev/null

# Every path outside the places that change anyway (dpkg's and apt's records, logs, caches).
paths() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /root \
    -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache -o -path /var/log \) -prune -o -print |
    sort
}
paths >/tmp/before

echo "--- dpkg -i"
dpkg -i debs/*.deb
[ "$(dpkg-query -W -f='${Version} ${Architecture}' libvarok-dev)" = "$version-1 $arch" ] ||
  fail "libvarok-dev is not $version-1 of $arch"

runpath() { readelf -d "$1" | grep -E 'RPATH|RUNPATH' || true; }

echo "--- consumer with find_package"
cmake -S consumer -B /tmp/cmake-consumer -DCMAKE_BUILD_TYPE=Release "${cmake_args[@]}" >/dev/null
cmake --build /tmp/cmake-consumer >/dev/null
[ -z "$(runpath /tmp/cmake-consumer/consumer)" ] || fail "the CMake consumer has a run path: $(runpath /tmp/cmake-consumer/consumer)"
env -u LD_LIBRARY_PATH /tmp/cmake-consumer/consumer

echo "--- consumer with pkg-config"
flags=$(env "${pc_env[@]}" pkg-config --cflags --libs varok varok-text)
case " $flags " in *" -L"* | *" -I"*) fail "pkg-config gives a -L or -I for /usr: $flags" ;; esac
"${cxx[@]}" -std=c++17 -O2 consumer/consumer.cpp consumer/public_headers.cpp $flags -o /tmp/pc-consumer
[ -z "$(runpath /tmp/pc-consumer)" ] || fail "the pkg-config consumer has a run path"
env -u LD_LIBRARY_PATH /tmp/pc-consumer

echo "--- the tool"
[ -z "$(runpath /usr/bin/varok)" ] || fail "/usr/bin/varok has a run path: $(runpath /usr/bin/varok)"
[ "$(varok --version)" = "varok $version" ] || fail "varok --version says $(varok --version)"
varok read 0x1A

echo "--- dpkg --purge"
dpkg --purge varok-tools libvarok-dev libvarok0
paths >/tmp/after
# The build tools' own files came before the snapshot; what is new now was left by the packages.
left=$(comm -13 /tmp/before /tmp/after)
[ -z "$left" ] || fail "left after purging the packages: $left"
gone=$(comm -23 /tmp/before /tmp/after)
[ -z "$gone" ] || fail "gone after purging the packages: $gone"
echo "deb-install-test: installed, used and purged without a trace"
