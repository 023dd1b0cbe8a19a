#!/usr/bin/env bash
# Installs what is missing, builds the three targets and runs every test of each.
# Usage: scripts/test.sh [preset...]   (default: linux-x64 linux-x86 windows-x86)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(linux-x64 linux-x86 windows-x86)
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

# The installed package: its files, and the consumer project built against it both ways.
for preset in "${presets[@]}"; do
  echo "=== package $preset"
  bash scripts/check-package.sh "$preset" || status=1
done
exit $status
