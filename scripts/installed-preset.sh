# Sourced by the scripts that build a client project against an installed preset
# (check-package.sh, bench-client.sh). installed_preset PRESET STAGE [BUILD] installs
# build/PRESET (or the build folder BUILD, of the same target) into the prefix STAGE and sets
# what a client build of that preset needs:
#   libdir     the installed library's folder        exe      the programs' suffix
#   version    the project's version (MAJOR.MINOR.PATCH)
#   windows    true for the Windows presets (their programs run under Wine)
#   toolchain  CMake arguments of a client project   cxx      a plain compiler command line
#   dynamic, static   linker arguments around the varok library on a plain command line
# run_installed PROGRAM [ARGS...] runs a client program with the installed library.
installed_preset() {
  preset=$1 stage=$2
  local root=$PWD from=${3:-build/$1}
  # The project's version, as the build was configured with it.
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$from/CMakeCache.txt")
  rm -rf "$stage"
  cmake --install "$from" --prefix "$stage" >/dev/null
  case $preset in
    windows-x86|windows-x64)
      libdir=$stage/lib exe=.exe windows=true
      # The client links its own run-time statically; only the varok import library is dynamic.
      if [ "$preset" = windows-x86 ]; then
        toolchainFile=mingw-i686.cmake cxx=(i686-w64-mingw32-g++-posix -msse2 -mfpmath=sse -static)
      else
        toolchainFile=mingw-x86_64.cmake cxx=(x86_64-w64-mingw32-g++-posix -static)
      fi
      # The toolchain confines package searches to the MinGW root, so the package is named directly.
      toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$toolchainFile"
        -DCMAKE_EXE_LINKER_FLAGS=-static -Dvarok_DIR="$stage/lib/cmake/varok")
      dynamic=(-Wl,-Bdynamic) static=(-Wl,-Bstatic)
      ;;
    linux-x64|linux-x86)
      libdir=$(dirname "$(find "$stage" -name "libvarok.so.$version" -print -quit)")
      toolchain=() cxx=(g++) dynamic=() static=() exe= windows=false
      if [ "$preset" = linux-x86 ]; then
        toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/linux-x86.cmake")
        cxx=(g++ -m32 -msse2 -mfpmath=sse)
      fi
      ;;
    *) echo "installed-preset.sh: unknown preset $preset" >&2; return 1 ;;
  esac
}

run_installed() {
  local program=$1
  shift
  if $windows; then
    cp "$stage/bin/varok.dll" "$(dirname "$program")/"  # an application ships the DLL beside it
    bash scripts/wine-run.sh "$program" "$@"
  else
    LD_LIBRARY_PATH=$libdir "$program" "$@"
  fi
}
