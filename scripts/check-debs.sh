#!/usr/bin/env bash
# Makes the .deb packages of a Linux preset (the deb-x64 or deb-x86 package preset), checks what
# each one holds and that lintian finds no error or warning in them, and installs them on a
# pristine Debian 12 root: there a consumer is built against /usr with find_package and with
# pkg-config, without -L or a run path of its own, and run, and after the packages are purged no
# file of theirs is left (scripts/deb-install-test.sh, run by ../shared/tools/fresh-machine).
# Usage: scripts/check-debs.sh linux-x64|linux-x86
#   FRESH_DIR   the fresh-machine folder (default /tmp/fresh-varok-debs, its own, so that it runs
#               beside another fresh-machine run of the default folder)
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

# What each package holds: files every package must carry, and none in two of them.
contents() { dpkg-deb --fsys-tarfile "$out/${1}_$version-1_$arch.deb" | tar -t | sed 's|^\./||' | grep -v '/$'; }
expect() {
  local package=$1 file
  shift
  for file in "$@" "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.Debian.gz"; do
    contents "$package" | grep -qx "$file" || fail "$package lacks $file"
  done
}
expect libvarok0 "$libdir/libvarok.so.0" "$libdir/libvarok.so.$version"
expect libvarok-dev "$libdir/libvarok.so" "$libdir/libvarok_text.a" usr/include/varok/exports.h \
  usr/include/varok/version.h usr/include/varok/platform_layer.h "$libdir/cmake/varok/varokConfig.cmake" \
  "$libdir/cmake/varok/varokConfigVersion.cmake" "$libdir/pkgconfig/varok.pc" "$libdir/pkgconfig/varok-text.pc"
expect varok-tools usr/bin/varok usr/share/man/man1/varok.1.gz
for header in include/varok/*.h; do
  contents libvarok-dev | grep -qx "usr/$header" || fail "libvarok-dev lacks usr/$header"
done
twice=$(for p in libvarok0 libvarok-dev varok-tools; do contents $p; done | sort | uniq -d)
[ -z "$twice" ] || fail "files in two packages: $twice"
for p in libvarok0 varok-tools; do
  ls "$out/$p-dbgsym_$version-1_$arch.ddeb" >/dev/null || fail "no debug symbols package of $p"
done
echo "--- .deb packages ($preset): $(cd "$out" && ls ./*.deb ./*.ddeb | tr '\n' ' ')"

# lintian: no error and no warning (the tags that do not apply are overridden in the packages,
# each with its reason; see cmake/package/debian_staging.cmake).
echo "--- lintian ($preset)"
lintian --fail-on error,warning "$out"/*.deb ||
  fail "lintian reports errors or warnings"

tool=$root/../shared/tools/fresh-machine
if [ ! -x "$tool" ]; then
  echo "--- pristine-root install ($preset): skipped, no $tool (none inside a fresh-machine root)"
  exit 0
fi
if [ "$(id -u)" != 0 ]; then
  echo "--- pristine-root install ($preset): skipped, fresh-machine needs root"
  exit 0
fi
# fresh-machine runs a command in a clone of a git repository: a small one of the packages, the
# consumer's sources and the test script.
echo "--- pristine-root install ($preset), by $tool"
repo=$(mktemp -d)
trap 'rm -rf "$repo"' EXIT
mkdir -p "$repo/debs" "$repo/consumer"
cp "$out"/libvarok0_*.deb "$out"/libvarok-dev_*.deb "$out"/varok-tools_*.deb "$repo/debs/"
cp examples/consumer/* "$repo/consumer/"
cp scripts/deb-install-test.sh cmake/toolchains/linux-x86.cmake "$repo/"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=check-debs -c user.email=check-debs@localhost commit -qm "packages under test"
FRESH_DIR=${FRESH_DIR:-/tmp/fresh-varok-debs} "$tool" check "$repo" "bash deb-install-test.sh $version $arch" ||
  fail "the packages failed on a pristine root (see the log above)"
