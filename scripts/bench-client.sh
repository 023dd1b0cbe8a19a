#!/usr/bin/env bash
# Installs a built preset into a staging prefix, builds the client benchmark (bench/client)
# against the installed package and runs it with the given driver options.
# Usage: scripts/bench-client.sh PRESET [varok_client_bench options...]
#   (PRESET: linux-x64, linux-x86 or windows-x86, after `cmake --build --preset PRESET`;
#    windows-x86 runs under Wine, in $WINEPREFIX as every Wine run here)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:?usage: bench-client.sh PRESET [options...]}
shift
work=$PWD/build/$preset/client-bench
source scripts/installed-preset.sh
installed_preset "$preset" "$work/stage"

werror=()
[ "${CI:-}" = true ] && werror=(-DVAROK_WERROR=ON)
cmake -S bench/client -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work/stage" "${toolchain[@]}" "${werror[@]}" >/dev/null
cmake --build "$work/build" >/dev/null
run_installed "$work/build/varok_client_bench$exe" "$@"
