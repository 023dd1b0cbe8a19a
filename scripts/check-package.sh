#!/usr/bin/env bash
# Installs a built preset into a staging prefix, checks the installed files, and builds and runs
# the example projects of examples/consumer and examples/host against them twice: with
# find_package and with pkg-config. It checks that an older version is refused, by find_package
# and by VAROK_VERSION_COMPATIBLE, and that the uninstall target leaves no file.
#
# On Windows it checks both zips of the target. The release zip is made (cpack) from the preset's
# own build, by mingw-w64 g++: it must hold the installed files, and the clients, those of an
# MSVC-ABI compiler too, are built and run against the unpacked zip. The PDB zip is made from a
# build of its own (zip-x86-pdb, zip-x64-pdb: the library and the tool built by clang with their
# PDB files, which must match them and describe the guts classes): it must hold the release zip's
# files and the two PDB files, and the MSVC-ABI CMake consumer and the tool run against it. The
# whole test suite runs against each build first, the binaries that its zip ships.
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
fail() { echo "check-package $preset: $*" >&2; exit 1; }

case $preset in
  windows-*)
    # The PDB zip's own build, with its tests (built by the same compiler), and the whole suite
    # against each zip's build.
    pdb_preset=zip-${preset#windows-}-pdb
    pdb_build=$root/build/package-$pdb_preset
    extra=(-DVAROK_REQUIRE_TESTS=ON)
    [ "${CI:-}" = true ] && extra+=(-DVAROK_WERROR=ON)
    echo "--- the PDB zip's build ($pdb_preset)"
    cmake --preset "$pdb_preset" "${extra[@]}" >/dev/null
    cmake --build --preset "$pdb_preset" >/dev/null
    mkdir -p "$work"
    for suite in "release $preset" "PDB $pdb_preset"; do
      read -r zip_kind suite_preset <<<"$suite"
      ctest --preset "$suite_preset" >"$work/tests-$suite_preset.log" 2>&1 ||
        { cat "$work/tests-$suite_preset.log"; fail "the tests of the $zip_kind zip's build failed"; }
      echo "--- the $zip_kind zip's tests ($suite_preset): $(grep -E 'tests passed' "$work/tests-$suite_preset.log")"
    done
    ;;
esac
installed_preset "$preset" "$stage" "$build"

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
  for f in bin/varok.dll bin/varok.exe lib/libvarok.dll.a lib/varok.lib lib/varok.def lib/varok_text.lib \
    share/varok/varok.natvis USAGE.txt LICENSE CHANGELOG.md; do
    [ -f "$stage/$f" ] || fail "$f missing"
  done
  # The MSVC-ABI client is linked against mingw-w64's import libraries of the system DLLs.
  if [ "$preset" = windows-x86 ]; then
    mingw=i686-w64-mingw32 msvc_target=i686-pc-windows-msvc
  else
    mingw=x86_64-w64-mingw32 msvc_target=x86_64-pc-windows-msvc
  fi
  mingw_libs=/usr/$mingw/lib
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
  # Both ways the package finds the library name this build's SONAME: the installed library's
  # file, and the system's library that the dynamic loader searches for.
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

# pack_zip BUILD NAME: makes the zip NAME.zip of BUILD (cpack), which must hold the tree $stage
# installed from BUILD under one folder of the zip's name, with a usage text that names the zip;
# unpacks it into $unpacked.
pack_zip() {
  local from=$1 name=$2 zip
  echo "--- zip $name.zip ($preset)"
  (cd "$from" && cpack -G ZIP -B "$work/cpack-$name" >/dev/null)
  zip=$work/cpack-$name/$name.zip
  [ -f "$zip" ] || fail "cpack made no $name.zip: $(ls "$work/cpack-$name")"
  unzip -q "$zip" -d "$work/unzipped"
  unpacked=$work/unzipped/$name
  diff <(cd "$stage" && find . ! -type d | sort) <(cd "$unpacked" && find . ! -type d | sort) ||
    fail "$name.zip holds other files than the install"
  head -n 1 "$unpacked/USAGE.txt" | grep -qF "$name.zip" ||
    fail "the usage text of $name.zip says: $(head -n 1 "$unpacked/USAGE.txt")"
}

if $windows; then
  # The release zip; the checks below run against the unpacked zip.
  pack_zip "$build" "varok-$version-$preset"
  release=$unpacked
  stage=$unpacked libdir=$unpacked/lib
  # The release's binaries are g++'s, as the binary contract has it: linked by GNU ld, which
  # writes binutils' version (2.x) as the image's linker version (lld writes its own, 14), and
  # with no PDB file, which g++ cannot write.
  linked_by() { "$mingw-objdump" -p "$1" | sed -n 's/^MajorLinkerVersion[[:space:]]*//p'; }
  for f in bin/varok.dll bin/varok.exe; do
    [ "$(linked_by "$stage/$f")" = 2 ] || fail "the release's $f is not linked by GNU ld: linker version $(linked_by "$stage/$f")"
  done
  [ -z "$(find "$stage" -name '*.pdb')" ] || fail "PDB files in the release zip: $(find "$stage" -name '*.pdb')"
  toolchain=("${toolchain[@]/#-Dvarok_DIR=*/-Dvarok_DIR=$unpacked/lib/cmake/varok}")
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
  # find_package hands it varok.lib, and varok_text.lib for varok::text. msvc_consumer NAME builds
  # and runs it in $work/cmake-msvc-NAME against the tree at $libdir.
  msvc_consumer() {
    local out=$work/cmake-msvc-$1
    echo "--- MSVC-ABI consumer with find_package ($preset, the $1 zip)"
    cmake -S tests/package/msvc_consumer -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$root/tests/package/msvc_consumer/clang-msvc.cmake" \
      -DVAROK_MSVC_TARGET="$msvc_target" -DVAROK_MINGW_IMPORT_LIBS="$mingw_libs" -DVAROK_TESTS="$root/tests" \
      -Dvarok_DIR="$libdir/cmake/varok" >/dev/null
    [ "$(cat "$out/linked.txt")" = "varok::varok $libdir/varok.lib
varok::text $libdir/varok_text.lib" ] ||
      fail "the package gave an MSVC-ABI consumer: $(cat "$out/linked.txt")"
    cmake --build "$out" >/dev/null
    run_installed "$out/msvc_consumer.exe"
    run_installed "$out/msvc_text_consumer.exe"
  }
  msvc_consumer release

  # The PDB zip: the same layout as the release zip, with the two PDB files, which Visual Studio
  # and WinDbg read: each is the one its binary names, and the library's describes the guts
  # classes and the map body. Its binaries serve the MSVC-ABI consumer and run the tool alike.
  installed_preset "$preset" "$work/stage-pdb" "$pdb_build"
  pack_zip "$pdb_build" "varok-$version-$preset-pdb"
  diff <(cd "$release" && { find . ! -type d; printf '%s\n' ./bin/varok.dll.pdb ./bin/varok.exe.pdb; } | sort) \
    <(cd "$unpacked" && find . ! -type d | sort) ||
    fail "the PDB zip holds other files than the release zip's and two PDB files"
  stage=$unpacked libdir=$unpacked/lib
  for f in bin/varok.dll bin/varok.exe; do
    [ "$(linked_by "$stage/$f")" = 14 ] || fail "the PDB zip's $f is not linked by lld-14: linker version $(linked_by "$stage/$f")"
  done
  echo "--- PDB files ($preset)"
  pdb() { python3 tests/package/check_pdb.py --pdbutil llvm-pdbutil-14 --readobj llvm-readobj-14 "$@"; }
  pdb --binary "$stage/bin/varok.dll" --pdb "$stage/bin/varok.dll.pdb" --class varok::VectorGuts \
    --class varok::RawGuts --class varok::CellGuts "--class=varok::\`anonymous namespace'::AnsiGuts" \
    "--class=varok::\`anonymous namespace'::ShortAnsiGuts" \
    "--class=varok::\`anonymous namespace'::UnicodeGuts" --class varok::SIMapBody || fail "varok.dll.pdb"
  pdb --binary "$stage/bin/varok.exe" --pdb "$stage/bin/varok.exe.pdb" --class varok::VarData ||
    fail "varok.exe.pdb"
  echo "--- the PDB zip's tool ($preset)"
  bash "$root/scripts/wine-run.sh" "$stage/bin/varok.exe" read 0x1A
  msvc_consumer PDB
fi

# The plug-ins example: a host and two plug-ins, each its own project, by two compilers.
bash "$root/scripts/check-plugins.sh" "$preset"
