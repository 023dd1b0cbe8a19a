#!/usr/bin/env bash
# Installs a built preset into a staging prefix, checks the installed files, and builds and runs
# the example projects of examples/consumer and examples/host against them twice: with
# find_package and with pkg-config. On Windows the tree is that of the zip preset of the same
# target (zip-x86, zip-x64: the library and the tool built by clang with their PDB files, which
# must match them and describe the guts classes); it makes the zip (cpack), which must hold the
# same files, and builds and runs the clients against the unpacked zip, those of an MSVC-ABI
# compiler too. It checks that an older version
# is refused, by find_package and by VAROK_VERSION_COMPATIBLE, and that the uninstall target
# leaves no file.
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
case $preset in
  windows-*)
    # The zip's own build, and the whole test suite against it (built by the same compiler).
    zip_preset=zip-${preset#windows-}
    extra=(-DVAROK_REQUIRE_TESTS=ON)
    [ "${CI:-}" = true ] && extra+=(-DVAROK_WERROR=ON)
    echo "--- the zip's build ($zip_preset)"
    cmake --preset "$zip_preset" "${extra[@]}" >/dev/null
    cmake --build --preset "$zip_preset" >/dev/null
    build=$root/build/package-$zip_preset
    ctest --preset "$zip_preset" >"$build/tests.log" 2>&1 ||
      { cat "$build/tests.log"; fail "the tests of the zip's build failed"; }
    echo "--- the zip's tests ($zip_preset): $(grep -E 'tests passed' "$build/tests.log")"
    ;;
esac
installed_preset "$preset" "$stage" "$build"

fail() { echo "check-package $preset: $*" >&2; exit 1; }

# The installed tree: public headers only (platform_layer.h on Linux only: varok.dll has none of
# its functions), and the library in its platform's shape.
for header in "$root"/include/varok/*.h; do
  name=$(basename "$header")
  if $windows && [ "$name" = platform_layer.h ]; then
    [ ! -e "$stage/include/varok/$name" ] || fail "$name installed on Windows"
  else
    [ -f "$stage/include/varok/$name" ] || fail "header $name not installed"
  fi
done
[ -z "$(find "$stage/include" -type f ! -path "$stage/include/varok/*.h")" ] || fail "unexpected files under include/"
if $windows; then
  for f in bin/varok.dll bin/varok.dll.pdb bin/varok.exe bin/varok.exe.pdb lib/libvarok.dll.a lib/varok.lib \
    lib/varok.def lib/varok_text.lib share/varok/varok.natvis USAGE.txt LICENSE CHANGELOG.md; do
    [ -f "$stage/$f" ] || fail "$f missing"
  done
  # The MSVC-ABI client is linked against mingw-w64's import libraries of the system DLLs.
  if [ "$preset" = windows-x86 ]; then
    msvc_target=i686-pc-windows-msvc mingw_libs=/usr/i686-w64-mingw32/lib
  else
    msvc_target=x86_64-pc-windows-msvc mingw_libs=/usr/x86_64-w64-mingw32/lib
  fi
else
  [ "$libdir" != . ] || fail "libvarok.so.$version missing"
  # The SONAME's link, named by the version policy (major and minor while the major is 0).
  IFS=. read -r so_major so_minor _ <<<"$version"
  soname=libvarok.so.$so_major
  [ "$so_major" != 0 ] || soname=$soname.$so_minor
  [ "$(readlink "$libdir/$soname")" = "libvarok.so.$version" ] || fail "$soname does not link to libvarok.so.$version"
  [ "$(readlink "$libdir/libvarok.so")" = "$soname" ] || fail "libvarok.so does not link to $soname"
  for f in share/doc/varok/LICENSE share/doc/varok/CHANGELOG.md share/man/man1/varok.1; do
    [ -f "$stage/$f" ] || fail "$f missing"
  done
  # The Python package, beside the library it finds through _location.py.
  for f in __init__.py _binding.py _location.py; do
    [ -f "$stage/lib/python3/dist-packages/varok/$f" ] || fail "Python package file varok/$f missing"
  done
  # Both ways it finds the library name this build's SONAME: the installed one, and the system's.
  python=$stage/lib/python3/dist-packages/varok
  grep -qx "LIBRARY = \".*/$soname\"" "$python/_location.py" || fail "_location.py names $(cat "$python/_location.py")"
  grep -qx "SONAME = \"$soname\"" "$python/_binding.py" || fail "the Python package does not load $soname"
fi
[ -f "$libdir/cmake/varok/varokConfigVersion.cmake" ] || fail "CMake version file missing"
[ -f "$libdir/pkgconfig/varok.pc" ] || fail "varok.pc missing"
[ -f "$libdir/pkgconfig/varok-text.pc" ] || fail "varok-text.pc missing"
[ -f "$libdir/libvarok_text.a" ] || fail "libvarok_text.a missing"

# The uninstall target removes every installed file; then the tree is installed again for the
# checks below.
echo "--- uninstall ($preset)"
cmake --build "$build" --target uninstall >/dev/null
left=$(find "$stage" ! -type d)
[ -z "$left" ] || fail "files left after uninstall: $left"
installed_preset "$preset" "$stage" "$build"

if $windows; then
  # The zip holds the installed tree under one folder, varok-VERSION-PRESET; the checks below run
  # against the unpacked zip.
  echo "--- zip ($preset)"
  zip=$(cd "$build" && cpack -G ZIP -B "$work/cpack" >/dev/null && ls "$work"/cpack/varok-*.zip)
  unzip -q "$zip" -d "$work/unzipped"
  unpacked=$work/unzipped/$(basename "$zip" .zip)
  diff <(cd "$stage" && find . ! -type d | sort) <(cd "$unpacked" && find . ! -type d | sort) ||
    fail "$(basename "$zip") holds other files than the install"
  stage=$unpacked libdir=$unpacked/lib
  toolchain=("${toolchain[@]/#-Dvarok_DIR=*/-Dvarok_DIR=$unpacked/lib/cmake/varok}")

  # The PDB files that Visual Studio and WinDbg read: each is the one its binary names, and the
  # library's describes the guts classes and the map body.
  echo "--- PDB files ($preset)"
  pdb() { python3 tests/package/check_pdb.py --pdbutil llvm-pdbutil-14 --readobj llvm-readobj-14 "$@"; }
  pdb --binary "$stage/bin/varok.dll" --pdb "$stage/bin/varok.dll.pdb" --class varok::VectorGuts \
    --class varok::RawGuts --class varok::CellGuts "--class=varok::\`anonymous namespace'::AnsiGuts" \
    "--class=varok::\`anonymous namespace'::ShortAnsiGuts" \
    "--class=varok::\`anonymous namespace'::UnicodeGuts" --class varok::SIMapBody || fail "varok.dll.pdb"
  pdb --binary "$stage/bin/varok.exe" --pdb "$stage/bin/varok.exe.pdb" --class varok::VarData ||
    fail "varok.exe.pdb"
fi

# An older or newer version than the installed one is refused, by find_package and by
# VAROK_VERSION_COMPATIBLE, while the major version is 0 also another minor: each request, and
# whether it is met.
echo "--- version requests ($preset)"
IFS=. read -r major minor patch <<<"$version"
# A range whose inclusive end is the installed version itself ("0.2...0.2.0") is met: the end
# is compared as a version, not as the text of the request.
requests=("$major.$minor yes" "$version yes" "$major.$minor.$((patch + 1)) no" "$major.$((minor + 1)) no"
  "$major.$minor...$major.$((minor + 1)) yes" "$major.$minor...$version yes"
  "$major.$minor...<$version no" "$((major + 1)).0 no")
[ "$minor" -gt 0 ] && requests+=("$major.$((minor - 1)) no" "$major.$((minor - 1))...$major.$((minor + 1)) no")
mkdir -p "$work/version"
printf 'cmake_minimum_required(VERSION 3.25)
project(request LANGUAGES NONE)
find_package(varok ${REQUEST} CONFIG REQUIRED)
' \
  >"$work/version/CMakeLists.txt"
for entry in "${requests[@]}"; do
  read -r request met <<<"$entry"
  found=yes
  cmake -S "$work/version" -B "$work/version/build" -DREQUEST="$request" -Dvarok_DIR="$libdir/cmake/varok" \
    >"$work/version/log" 2>&1 || found=no
  rm -rf "$work/version/build"
  [ "$found" = "$met" ] || fail "find_package(varok $request) found: $found, expected $met ($(tail -n 5 "$work/version/log"))"
  # The same question at compile time, for the request's lower end.
  IFS=. read -r want_major want_minor _ <<<"${request%%...*}"
  printf '#include "varok/version.h"\n#if !VAROK_VERSION_COMPATIBLE(%s, %s)\n#error "varok %s wanted"\n#endif\n' \
    "$want_major" "$want_minor" "$request" >"$work/version/request.cpp"
  compiled=yes
  "${cxx[@]}" -std=c++17 -fsyntax-only -I "$stage/include" "$work/version/request.cpp" 2>/dev/null || compiled=no
  [ "${request%%...*}" = "$major.$minor.$((patch + 1))" ] && continue  # a patch is no compile-time question
  [[ $request == *"...<$version" ]] && continue  # nor is a range's end
  [ "$compiled" = "$met" ] || fail "VAROK_VERSION_COMPATIBLE($want_major, $want_minor) compiled: $compiled, expected $met"
done
# A project of the other pointer size is refused whatever version it asks for, and one of the
# package's own size found: both request projects enable C++, so that CMake knows the size.
echo "--- pointer size requests ($preset)"
case $preset in
  linux-x64) other=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/linux-x86.cmake") ;;
  linux-x86) other=() ;;
  windows-x64) other=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-i686.cmake") ;;
  windows-x86) other=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-x86_64.cmake") ;;
esac
own=()
for arg in "${toolchain[@]}"; do [[ $arg == -DCMAKE_TOOLCHAIN_FILE=* ]] && own=("$arg"); done
mkdir -p "$work/size"
printf 'cmake_minimum_required(VERSION 3.25)
project(request LANGUAGES CXX)
find_package(varok ${REQUEST} CONFIG REQUIRED)
' >"$work/size/CMakeLists.txt"
for entry in "own yes" "other no"; do
  read -r size met <<<"$entry"
  declare -n size_args=$size
  for request in "" "$major.$minor"; do
    found=yes
    cmake -S "$work/size" -B "$work/size/build" -G Ninja "${size_args[@]}" -DREQUEST="$request" \
      -Dvarok_DIR="$libdir/cmake/varok" >"$work/size/log" 2>&1 || found=no
    rm -rf "$work/size/build"
    [ "$found" = "$met" ] ||
      fail "find_package(varok $request) from a project of the $size pointer size found: $found, expected $met ($(tail -n 5 "$work/size/log"))"
  done
  unset -n size_args
done
if ! grep -q "(32bit)\|(64bit)" "$work/size/log"; then
  fail "the refusal of the other pointer size does not name the package's size ($(tail -n 5 "$work/size/log"))"
fi

printf '#include "varok/version.h"\nstatic_assert(VAROK_VERSION_NUMBER == %d, "");\nconst char* v = VAROK_VERSION;\n' \
  $((major * 10000 + minor * 100 + patch)) >"$work/version/number.cpp"
"${cxx[@]}" -std=c++17 -fsyntax-only -I "$stage/include" "$work/version/number.cpp" ||
  fail "varok/version.h does not say $version"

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
  if $windows; then  # a mingw-w64 consumer links the GNU import library
    grep -q "lib/libvarok.dll.a" "$work/cmake-$example/build.ninja" ||
      fail "the package gave the mingw-w64 $example another library than libvarok.dll.a"
  fi
  run_installed "$work/cmake-$example/$example$exe"
done

echo "--- consumer and host with pkg-config ($preset)"
mkdir -p "$work/pkg-config"
pc() { PKG_CONFIG_LIBDIR=$libdir/pkgconfig PKG_CONFIG_PATH= pkg-config "$@"; }
for module in varok varok-text; do
  [ "$(pc --modversion $module)" = "$version" ] || fail "$module.pc has version $(pc --modversion $module)"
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

# The C tour (examples/c) against the installed varok/varok.h, C99 with every warning an error.
echo "--- the C tour with pkg-config ($preset)"
cc=("${cxx[@]/%g++/gcc}")
cc=("${cc[@]/%g++-posix/gcc-posix}")
"${cc[@]}" -std=c99 -pedantic -Wall -Wextra -Werror examples/c/tour.c $(pc --cflags varok) \
  "${dynamic[@]}" $(pc --libs varok) -o "$work/pkg-config/tour$exe"
run_installed "$work/pkg-config/tour$exe" >/dev/null

if $windows; then
  # A module of an MSVC-ABI compiler: the client test built from the installed headers and linked
  # against the installed varok.lib, run beside the installed varok.dll.
  echo "--- MSVC-ABI client against the installed varok.lib ($preset)"
  mkdir -p "$work/msvc"
  bash scripts/build-msvc-module.sh --target "$msvc_target" --import-libs "$mingw_libs" \
    --include "$stage/include" --varok-lib "$stage/lib/varok.lib" --out "$work/msvc/client.exe" \
    tests/msvc_abi/msvc_client.cpp tests/msvc_abi/freestanding_runtime.cpp
  run_installed "$work/msvc/client.exe"
  echo "--- MSVC-ABI C client (the C face) against the installed varok.lib ($preset)"
  bash scripts/build-msvc-module.sh --target "$msvc_target" --import-libs "$mingw_libs" \
    --include "$stage/include" --varok-lib "$stage/lib/varok.lib" --out "$work/msvc/c_client.exe" \
    tests/cface/c_face_test.c tests/cface/c_guts.c tests/msvc_abi/freestanding_start.c \
    tests/msvc_abi/freestanding_c_runtime.c
  run_installed "$work/msvc/c_client.exe"

  # The same client as a CMake project of an MSVC-ABI compiler (clang in MSVC mode, lld-link):
  # find_package hands it varok.lib.
  echo "--- MSVC-ABI consumer with find_package ($preset)"
  cmake -S tests/package/msvc_consumer -B "$work/cmake-msvc" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/tests/package/msvc_consumer/clang-msvc.cmake" \
    -DVAROK_MSVC_TARGET="$msvc_target" -DVAROK_MINGW_IMPORT_LIBS="$mingw_libs" -DVAROK_TESTS="$root/tests" \
    -Dvarok_DIR="$libdir/cmake/varok" >/dev/null
  [ "$(cat "$work/cmake-msvc/linked.txt")" = "varok::varok $libdir/varok.lib
varok::text $libdir/varok_text.lib" ] ||
    fail "the package gave an MSVC-ABI consumer: $(cat "$work/cmake-msvc/linked.txt")"
  cmake --build "$work/cmake-msvc" >/dev/null
  run_installed "$work/cmake-msvc/msvc_consumer.exe"
  run_installed "$work/cmake-msvc/msvc_text_consumer.exe"
fi
