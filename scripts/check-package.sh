#!/usr/bin/env bash
# Installs a built preset into a staging prefix, checks the installed files, and builds and runs
# the example projects of examples/consumer and examples/host against them twice: with
# find_package and with pkg-config.
# Usage: scripts/check-package.sh PRESET   (after `cmake --build --preset PRESET`)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:?usage: check-package.sh PRESET}
root=$PWD
build=$root/build/$preset
work=$build/package-check
stage=$work/stage
rm -rf "$work"
source scripts/installed-preset.sh
installed_preset "$preset" "$stage"

fail() { echo "check-package $preset: $*" >&2; exit 1; }

# The installed tree: public headers only, and the library in its platform's shape.
for header in "$root"/include/varok/*.h; do
  [ -f "$stage/include/varok/$(basename "$header")" ] || fail "header $(basename "$header") not installed"
done
[ -z "$(find "$stage/include" -type f ! -path "$stage/include/varok/*.h")" ] || fail "unexpected files under include/"
if $windows; then
  for f in bin/varok.dll lib/libvarok.dll.a lib/varok.lib lib/varok.def; do
    [ -f "$stage/$f" ] || fail "$f missing"
  done
  # The MSVC-ABI client is linked against mingw-w64's import libraries of the system DLLs.
  if [ "$preset" = windows-x86 ]; then
    msvc_target=i686-pc-windows-msvc mingw_libs=/usr/i686-w64-mingw32/lib
  else
    msvc_target=x86_64-pc-windows-msvc mingw_libs=/usr/x86_64-w64-mingw32/lib
  fi
else
  [ "$libdir" != . ] || fail "libvarok.so.0.1.0 missing"
  [ "$(readlink "$libdir/libvarok.so.0")" = libvarok.so.0.1.0 ] || fail "libvarok.so.0 does not link to libvarok.so.0.1.0"
  [ "$(readlink "$libdir/libvarok.so")" = libvarok.so.0 ] || fail "libvarok.so does not link to libvarok.so.0"
fi
[ -f "$libdir/cmake/varok/varokConfigVersion.cmake" ] || fail "CMake version file missing"
[ -f "$libdir/pkgconfig/varok.pc" ] || fail "varok.pc missing"
[ -f "$libdir/pkgconfig/varok-text.pc" ] || fail "varok-text.pc missing"
[ -f "$libdir/libvarok_text.a" ] || fail "libvarok_text.a missing"

echo "--- installed tool ($preset)"
if $windows; then
  bash "$root/scripts/wine-run.sh" "$stage/bin/varok.exe" read 0x1A
else
  env -u LD_LIBRARY_PATH "$stage/bin/varok" read 0x1A  # finds the library beside it
fi

# The consumer is compiled with the strictest warnings a client might use, as errors: every public
# header must compile clean under them.
strict=(-Wall -Wextra -Wnon-virtual-dtor -Wshadow -Wconversion -Wpedantic -Werror)

# The example projects: the consumer (every public header, every template instantiated) and the
# host (a program written with the inline layer alone).
for example in consumer host; do
  echo "--- $example with find_package ($preset)"
  # Through CXXFLAGS, which CMake joins to a toolchain's own flags (-m32 and the like).
  CXXFLAGS="${strict[*]}" cmake -S examples/$example -B "$work/cmake-$example" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$stage" "${toolchain[@]}" >/dev/null
  cmake --build "$work/cmake-$example" >/dev/null
  run_installed "$work/cmake-$example/$example$exe"
done

echo "--- consumer and host with pkg-config ($preset)"
mkdir -p "$work/pkg-config"
pc() { PKG_CONFIG_LIBDIR=$libdir/pkgconfig PKG_CONFIG_PATH= pkg-config "$@"; }
for module in varok varok-text; do
  [ "$(pc --modversion $module)" = 0.1.0 ] || fail "$module.pc has version $(pc --modversion $module)"
done
consumer=(examples/consumer/consumer.cpp examples/consumer/public_headers.cpp)
host=(examples/host/host.cpp)
for example in consumer host; do
  declare -n sources=$example
  program=$work/pkg-config/$example$exe
  "${cxx[@]}" -std=c++17 -O2 "${strict[@]}" "${sources[@]}" $(pc --cflags varok varok-text) \
    "${dynamic[@]}" $(pc --libs varok) "${static[@]}" $(pc --libs varok-text) -o "$program"
  run_installed "$program"

  if ! $windows; then
    echo "--- $example built by clang with pkg-config ($preset)"
    clang=(clang++-14 "${cxx[@]:1}")
    program=$work/pkg-config/$example-clang
    "${clang[@]}" -std=c++17 -O2 "${strict[@]}" "${sources[@]}" $(pc --cflags varok varok-text) \
      $(pc --libs varok varok-text) -o "$program"
    run_installed "$program"
  fi
  unset -n sources
done

if $windows; then
  # A module of an MSVC-ABI compiler: the client test built from the installed headers and linked
  # against the installed varok.lib, run beside the installed varok.dll.
  echo "--- MSVC-ABI client against the installed varok.lib ($preset)"
  mkdir -p "$work/msvc"
  bash scripts/build-msvc-module.sh --target "$msvc_target" --import-libs "$mingw_libs" \
    --include "$stage/include" --varok-lib "$stage/lib/varok.lib" --out "$work/msvc/client.exe" \
    tests/msvc_abi/msvc_client.cpp tests/msvc_abi/freestanding_runtime.cpp
  run_installed "$work/msvc/client.exe"
fi
