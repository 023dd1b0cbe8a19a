#!/usr/bin/env bash
# Installs what is missing, builds the three targets and runs every test of each.
# Usage: scripts/test.sh [preset...]   (default: linux-x64 linux-x86 windows-x86 bench bench-x86)
# The bench presets' one test runs every benchmark once, briefly (scripts/bench.sh for figures).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(linux-x64 linux-x86 windows-x86 bench bench-x86)
extra=()
[ "${CI:-}" = true ] && extra+=(-DVAROK_WERROR=ON)

for preset in "${presets[@]}"; do
  cmake --preset "$preset" "${extra[@]}" >/dev/null
done
for preset in "${presets[@]}"; do
  echo "=== build $preset"
  cmake --build --preset "$preset"
done

status=0
for preset in "${presets[@]}"; do
  echo "=== test $preset"
  if [ "$preset" = windows-x86 ]; then
    bash scripts/wine-prepare.sh
  fi
  ctest --preset "$preset" || status=1
done
exit $status
