#!/usr/bin/env bash
# Builds the plug-ins example (examples/plugins/) against an installed preset, each of its three
# CMake projects on its own, with two compilers in one process, and runs the host with both
# plug-ins:
#   Linux:   the host and the pricing plug-in by g++, the orders plug-in by clang;
#   Windows: the host and the pricing plug-in by mingw-w64 g++, the orders plug-in in MSVC's ABI
#            (clang in MSVC mode, freestanding, linked by lld-link against the installed
#            varok.lib: scripts/build-msvc-module.sh), run under Wine.
# Usage: scripts/check-plugins.sh PRESET   (after `cmake --build --preset PRESET`)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:?usage: check-plugins.sh PRESET}
root=$PWD
work=$root/build/$preset/plugins-check
rm -rf "$work"
source scripts/installed-preset.sh
installed_preset "$preset" "$work/stage"

# Every public header the example includes compiles clean under a client's strictest warnings.
strict="-Wall -Wextra -Wnon-virtual-dtor -Wshadow -Wconversion -Wpedantic -Werror"
out=$work/run  # the host, and the plug-ins beside it
mkdir -p "$out"

# project NAME [CMAKE ARGUMENTS...]: configures and builds examples/plugins/NAME (with the
# compiler flags extra_flags besides the strict ones).
project() {
  local name=$1
  shift
  CXXFLAGS="${extra_flags:-} $strict" cmake -S "examples/plugins/$name" -B "$work/$name" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/stage" "$@" >/dev/null
  cmake --build "$work/$name" >/dev/null
}

if $windows; then
  if [ "$preset" = windows-x86 ]; then
    msvc_target=i686-pc-windows-msvc mingw_libs=/usr/i686-w64-mingw32/lib
  else
    msvc_target=x86_64-pc-windows-msvc mingw_libs=/usr/x86_64-w64-mingw32/lib
  fi
  echo "--- plug-ins: host and pricing by mingw-w64 g++, orders in MSVC's ABI ($preset)"
  project host "${toolchain[@]}"
  project pricing "${toolchain[@]}" -DCMAKE_MODULE_LINKER_FLAGS=-static
  bash scripts/build-msvc-module.sh --dll --werror --target "$msvc_target" \
    --import-libs "$mingw_libs" --include "$work/stage/include" --include examples/plugins \
    --varok-lib "$work/stage/lib/varok.lib" --out "$out/orders.dll" \
    examples/plugins/orders/orders.cpp tests/msvc_abi/freestanding_runtime.cpp
  cp "$work/host/host.exe" "$work/pricing/pricing.dll" "$out/"
  # By their names: LoadLibrary looks in the program's folder first, as for varok.dll.
  run_installed "$out/host.exe" orders.dll pricing.dll
else
  echo "--- plug-ins: host and pricing by g++, orders by clang ($preset)"
  project host "${toolchain[@]}"
  project pricing "${toolchain[@]}"
  if [ "$preset" = linux-x86 ]; then
    # The target's flags come first: CMake leaves the flags from -Werror on out of its probe of
    # the compiler's pointer size, which would then be the 64-bit default.
    extra_flags="-m32 -msse2 -mfpmath=sse" project orders -DCMAKE_CXX_COMPILER=clang++-14 \
      -DCMAKE_MODULE_LINKER_FLAGS=-m32 -DCMAKE_LIBRARY_ARCHITECTURE=i386-linux-gnu
  else
    project orders -DCMAKE_CXX_COMPILER=clang++-14
  fi
  cp "$work/host/host" "$work/pricing/pricing.so" "$work/orders/orders.so" "$out/"
  run_installed "$out/host" "$out/orders.so" "$out/pricing.so"
fi
