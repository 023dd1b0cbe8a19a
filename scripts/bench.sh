#!/usr/bin/env bash
# A full benchmark run on this machine: builds the bench and bench-x86 presets, runs varok_bench
# of each (all comparisons on x86_64, the number texts on i686), keeps their JSON in
# bench/results*.json and writes the figures into bench/README.md and bench/chart.png.
# Usage: scripts/bench.sh [varok_bench options...]   (e.g. --benchmark_filter=numbers)
# The report runs on Debian's own python3, the one with python3-matplotlib.
# Quiet the machine first: the paired rounds cancel slow drifts of clock speed, not other load.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh all
for preset in bench bench-x86; do
  cmake --preset $preset >/dev/null
  cmake --build --preset $preset --target varok_bench
done

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
family=$(sed -n 's/^cpu family[[:space:]]*: //p' /proc/cpuinfo | head -1)
model=$(sed -n 's/^model[[:space:]]*: //p' /proc/cpuinfo | head -1)
build/bench/bin/varok_bench --benchmark_min_time="${MIN_TIME:-1}" \
  --benchmark_context=cpu="$cpu family $family model $model" \
  --benchmark_out=bench/results.json --benchmark_out_format=json "$@"
build/bench-x86/bin/varok_bench --benchmark_min_time="${MIN_TIME:-1}" --benchmark_filter='^numbers/' \
  --benchmark_context=cpu="$cpu family $family model $model" --benchmark_out=bench/results-i686.json
/usr/bin/python3 bench/report.py bench/results.json --readme bench/README.md --chart bench/chart.png
/usr/bin/python3 bench/report.py bench/results-i686.json --arch i686 --readme bench/README.md
