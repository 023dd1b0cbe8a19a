#!/usr/bin/env bash
# Builds a module as an MSVC-ABI compiler would: clang in MSVC mode, freestanding (no MSVC C++
# library exists here; src/platform/msvc_abi/freestanding stands in for the few C++ headers the public
# headers include), linked by lld-link with no default library against varok.lib and mingw-w64's
# import libraries of msvcrt and kernel32. Programs start at ClientMain; DLLs have no entry point.
# C sources (.c) are compiled as C99 with -pedantic, over tests/msvc_abi/freestanding_c, which
# stands in for the C headers; a C program's ClientMain is tests/msvc_abi/freestanding_start.c.
#
# Usage: build-msvc-module.sh --target TRIPLE --import-libs DIR --include DIR... --varok-lib FILE
#          --out FILE [--lib FILE...] [--dll] [--werror] SOURCE...
#   TRIPLE       i686-pc-windows-msvc or x86_64-pc-windows-msvc
#   import-libs  the mingw-w64 lib folder of that architecture (libmsvcrt.a, libkernel32.a)
#   include      the varok headers (the source tree's or an installed include folder); more
#                folders may follow, each with --include
#   lib          a further library, searched before the run-time's import libraries
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

target= import_libs= includes=() varok_lib= out= dll=false werror=() libs=() sources=()
while [ $# -gt 0 ]; do
  case $1 in
    --target) target=$2; shift 2 ;;
    --import-libs) import_libs=$2; shift 2 ;;
    --include) includes+=(-I "$2"); shift 2 ;;
    --lib) libs+=("$2"); shift 2 ;;
    --varok-lib) varok_lib=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --dll) dll=true; shift ;;
    --werror) werror=(-Werror); shift ;;
    -*) echo "build-msvc-module: unknown option $1" >&2; exit 2 ;;
    *) sources+=("$1"); shift ;;
  esac
done
for v in target import_libs varok_lib out; do
  [ -n "${!v}" ] || { echo "build-msvc-module: --${v//_/-} is required" >&2; exit 2; }
done
[ ${#includes[@]} -gt 0 ] || { echo "build-msvc-module: --include is required" >&2; exit 2; }

pick() {
  for tool in "$@"; do command -v "$tool" >/dev/null && { echo "$tool"; return; }; done
  echo "$1"
}
clangxx=${CLANGXX:-$(pick clang++-14 clang++)}
clang=${CLANG:-$(pick clang-14 clang)}
lld_link=${LLD_LINK:-$(pick lld-link-14 lld-link)}

# Thread-safe local statics would need the MSVC run-time's helpers; these modules have none.
cxxflags=(--target="$target" -std=c++17 -O1 -g0 -ffreestanding -nostdinc++ -fno-exceptions -fno-rtti
  -fno-threadsafe-statics -ffp-contract=off -Wall -Wextra "${werror[@]}"
  -isystem "$here/src/platform/msvc_abi/freestanding" "${includes[@]}" -I "$here/tests")
cflags=(--target="$target" -std=c99 -pedantic -O1 -g0 -ffreestanding -ffp-contract=off -Wall -Wextra
  "${werror[@]}" -isystem "$here/tests/msvc_abi/freestanding_c" "${includes[@]}" -I "$here/tests")
linkflags=(/nodefaultlib /subsystem:console /out:"$out")
case $target in
  i686-*) cxxflags+=(-msse2 -mfpmath=sse); cflags+=(-msse2 -mfpmath=sse); linkflags+=(/safeseh:no) ;;  # the contract's SSE2 math
esac
if $dll; then linkflags+=(/dll /noentry); else linkflags+=(/entry:ClientMain); fi

objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
objs=()
for source in "${sources[@]}"; do
  obj=$objects/$(basename "$source").obj
  case $source in
    *.c) "$clang" "${cflags[@]}" -c "$source" -o "$obj" ;;
    *) "$clangxx" "${cxxflags[@]}" -c "$source" -o "$obj" ;;
  esac
  objs+=("$obj")
done
"$lld_link" "${linkflags[@]}" "${objs[@]}" "$varok_lib" "${libs[@]}" \
  "$import_libs/libmsvcrt.a" "$import_libs/libkernel32.a"
