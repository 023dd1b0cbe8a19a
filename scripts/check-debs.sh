#!/usr/bin/env bash
# Makes the .deb packages of a Linux preset (the deb-x64 or deb-x86 package preset), checks what
# each one holds, its synopsis, Multi-Arch field and shlibs, and that lintian finds no error or
# warning in them, and installs them on a pristine Debian 12 root: there a consumer is built
# against /usr with find_package and with pkg-config, without -L or a run path of its own, and
# run, and after the packages are purged no file of theirs is left (scripts/deb-install-test.sh,
# run by ../shared/tools/fresh-machine). The i386 packages (linux-x86) are installed there beside
# the amd64 ones, which are made too, and both architectures' consumers are built and run.
# Usage: scripts/check-debs.sh linux-x64|linux-x86
#   FRESH_DIR      the fresh-machine folder (default /tmp/fresh-varok-debs, its own, so that it
#                  runs beside another fresh-machine run of the default folder)
#   FRESH_MACHINE  the fresh-machine tool (default ../shared/tools/fresh-machine)
# The pristine-root run needs root and the fresh-machine tool beside the repository; without them
# (inside a fresh-machine root, for one) it is skipped with a message saying so.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
preset=${1:?usage: check-debs.sh linux-x64|linux-x86}
case $preset in
  linux-x64) package_preset=deb-x64 arch=amd64 ;;
  linux-x86) package_preset=deb-x86 arch=i386 ;;
  *) echo "check-debs.sh: no .deb packages of $preset" >&2; exit 2 ;;
esac
fail() { echo "check-debs $preset: $*" >&2; exit 1; }

extra=()
[ "${CI:-}" = true ] && extra+=(-DVAROK_WERROR=ON)
cmake --preset "$package_preset" "${extra[@]}" >/dev/null
cmake --build --preset "$package_preset" >/dev/null
out=$root/build/package-$package_preset/packages
rm -rf "$out"
cpack --preset "$package_preset" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "build/package-$package_preset/CMakeCache.txt")
libdir=usr/lib/$( [ "$arch" = amd64 ] && echo x86_64-linux-gnu || echo i386-linux-gnu)
# The version policy: while the major version is 0, the SONAME and the runtime package's name
# carry the minor version too (libvarok.so.0.2, libvarok0.2), and the shlibs ask for this
# version or a later one of that package.
IFS=. read -r major minor _ <<<"$version"
if [ "$major" = 0 ]; then soversion=$major.$minor; else soversion=$major; fi
runtime=libvarok$soversion

# What each package holds: files every package must carry, and none in two of them.
deb() { echo "$out/${1}_$version-1_$arch.deb"; }
contents() { dpkg-deb --fsys-tarfile "$(deb "$1")" | tar -t | sed 's|^\./||' | grep -v '/$'; }
expect() {
  local package=$1 file
  shift
  for file in "$@" "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.Debian.gz"; do
    contents "$package" | grep -qx "$file" || fail "$package lacks $file"
  done
}
expect "$runtime" "$libdir/libvarok.so.$soversion" "$libdir/libvarok.so.$version"
# The GDB printers' layout of this build is named by the library's build ID, which the stripped
# library in the runtime package keeps.
unpacked=$(mktemp -d)
dpkg-deb -x "$out/${runtime}_$version-1_$arch.deb" "$unpacked"
build_id=$(readelf -n "$unpacked/$libdir/libvarok.so.$version" | sed -n 's/.*Build ID: *//p')
rm -rf "$unpacked"
[ -n "$build_id" ] || fail "libvarok.so.$version in $runtime has no build ID"
expect libvarok-dev "$libdir/libvarok.so" "$libdir/libvarok_text.a" usr/include/varok/exports.h \
  usr/include/varok/version.h usr/include/varok/platform_layer.h "$libdir/cmake/varok/varokConfig.cmake" \
  "$libdir/cmake/varok/varokConfigVersion.cmake" "$libdir/pkgconfig/varok.pc" "$libdir/pkgconfig/varok-text.pc" \
  usr/share/varok/gdb/varok_printers.py "usr/share/varok/gdb/layouts/$build_id.json" \
  "usr/share/gdb/auto-load/$libdir/libvarok.so.$version-gdb.py"
expect varok-tools usr/bin/varok usr/share/man/man1/varok.1.gz
for header in include/varok/*.h; do
  contents libvarok-dev | grep -qx "usr/$header" || fail "libvarok-dev lacks usr/$header"
done
twice=$(for p in "$runtime" libvarok-dev varok-tools; do contents $p; done | sort | uniq -d)
[ -z "$twice" ] || fail "files in two packages: $twice"
for p in "$runtime" varok-tools; do
  ls "$out/$p-dbgsym_$version-1_$arch.ddeb" >/dev/null || fail "no debug symbols package of $p"
done
# The fields a user of each package meets: a synopsis of its own, and Multi-Arch (same for what
# amd64 and i386 install side by side, foreign for the tool, none for the tool's symbols).
field() { dpkg-deb -f "$1" "$2"; }
for entry in "$runtime same" "libvarok-dev same" "varok-tools foreign"; do
  read -r p value <<<"$entry"
  [ "$(field "$(deb "$p")" Multi-Arch)" = "$value" ] || fail "$p is not Multi-Arch: $value"
done
[ "$(field "$out/$runtime-dbgsym_$version-1_$arch.ddeb" Multi-Arch)" = same ] ||
  fail "$runtime-dbgsym is not Multi-Arch: same"
# (dpkg reads a package without the field as "no".)
[ "$(field "$out/varok-tools-dbgsym_$version-1_$arch.ddeb" Multi-Arch)" = no ] ||
  fail "varok-tools-dbgsym has a Multi-Arch field"
synopses=$(for p in "$runtime" libvarok-dev varok-tools; do field "$(deb "$p")" Description | head -n 1; done)
[ "$(sort -u <<<"$synopses" | wc -l)" = 3 ] || fail "packages share a synopsis: $synopses"
shlibs=$(dpkg-deb --ctrl-tarfile "$(deb "$runtime")" | tar -xO ./shlibs)
[ "$shlibs" = "libvarok $soversion $runtime (>= $version-1)" ] || fail "$runtime's shlibs say: $shlibs"
echo "--- .deb packages ($preset): $(cd "$out" && ls ./*.deb ./*.ddeb | tr '\n' ' ')"

# lintian: no error and no warning (the tags that do not apply are overridden in the packages,
# each with its reason; see cmake/package/debian_staging.cmake).
echo "--- lintian ($preset)"
lintian --fail-on error,warning "$out"/*.deb ||
  fail "lintian reports errors or warnings"

tool=${FRESH_MACHINE:-$root/../shared/tools/fresh-machine}
if [ ! -x "$tool" ]; then
  echo "--- pristine-root install ($preset): skipped, no $tool (none inside a fresh-machine root)"
  exit 0
fi
if [ "$(id -u)" != 0 ]; then
  echo "--- pristine-root install ($preset): skipped, fresh-machine needs root"
  exit 0
fi
# The i386 packages are installed beside the amd64 ones: those are made too (from the deb-x64
# build, which a run of linux-x64 before this one has made already).
arches=("$arch")
if [ "$arch" = i386 ]; then
  echo "--- the amd64 packages, to install beside the i386 ones"
  cmake --preset deb-x64 "${extra[@]}" >/dev/null
  cmake --build --preset deb-x64 >/dev/null
  rm -rf "$root/build/package-deb-x64/packages"
  cpack --preset deb-x64 >/dev/null
  arches=(amd64 i386)
fi
# fresh-machine runs a command in a clone of a git repository: a small one of the packages, the
# consumer's sources and the test script.
echo "--- pristine-root install ($preset: ${arches[*]}), by $tool"
repo=$(mktemp -d)
trap 'rm -rf "$repo"' EXIT
mkdir -p "$repo/consumer"
for a in "${arches[@]}"; do
  from=$root/build/package-deb-$([ "$a" = amd64 ] && echo x64 || echo x86)/packages
  mkdir -p "$repo/debs/$a"
  cp "$from/${runtime}_$version-1_$a.deb" "$from/libvarok-dev_$version-1_$a.deb" \
    "$from/varok-tools_$version-1_$a.deb" "$from/${runtime}-dbgsym_$version-1_$a.ddeb" "$repo/debs/$a/"
done
cp examples/consumer/* "$repo/consumer/"
mkdir -p "$repo/debugger"
cp tests/debugger/check_printers.py tests/debugger/printer_subjects.cpp tests/debugger/expected/printers.txt \
  "$repo/debugger/"
cp scripts/deb-install-test.sh cmake/toolchains/linux-x86.cmake "$repo/"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=check-debs -c user.email=check-debs@localhost commit -qm "packages under test"
FRESH_DIR=${FRESH_DIR:-/tmp/fresh-varok-debs} "$tool" check "$repo" "bash deb-install-test.sh $version ${arches[*]}" ||
  fail "the packages failed on a pristine root (see the log above)"
