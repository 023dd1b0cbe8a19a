#!/usr/bin/env bash
# Builds the library for this machine (linux-x64) and runs the varok tool: with no arguments its
# demo, otherwise the arguments given (for example: scripts/run.sh read 0x1A 12/31/1999).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run  # the compiler and build tools only; no test toolchain
cmake --preset linux-x64 >/dev/null
cmake --build --preset linux-x64 --target varok_tool
build/linux-x64/bin/varok "$@"
