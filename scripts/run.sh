#!/usr/bin/env bash
# Builds the library for this machine (linux-x64) and runs the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux-x64 >/dev/null
cmake --build --preset linux-x64 --target values_demo
build/linux-x64/bin/values_demo "$@"
