#!/usr/bin/env bash
# Builds the library for this machine (linux-x64) and runs the varok tool: with no arguments its
# demo, otherwise the arguments given (for example: scripts/run.sh read 0x1A 12/31/1999).
set -euo pipefail
cd "$(dirname "$0")/.."
# Standard output is the tool's alone: what the installation and the build say goes to standard
# error, so `scripts/run.sh read - < texts.txt > table.txt` gets the table only.
bash scripts/install-deps.sh run >&2  # the compiler and build tools only; no test toolchain
cmake --preset linux-x64 >/dev/null
cmake --build --preset linux-x64 --target varok_tool >&2
build/linux-x64/bin/varok "$@"
