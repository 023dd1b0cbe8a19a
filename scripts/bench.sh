#!/usr/bin/env bash
# The benchmark run of this machine, in one go: the internal benchmarks (bench and bench-x86
# presets: the production objects linked statically) and the client benchmark against the
# installed library of each platform preset (linux-x64, linux-x86, and windows-x86 under Wine), and
# the memory comparisons of the installed windows-x64 library under Wine.
#   scripts/bench.sh                 full run: bench/results.json (every run in one file), and from
#                                    it the figures in bench/README.md and README.md and the chart
#   scripts/bench.sh OPTIONS...      e.g. --benchmark_filter='maps/': the same programs with those
#                                    options; the figures go to bench/results-filtered.json and
#                                    the screen only, never into the READMEs or the chart
#   MIN_TIME=0.2 scripts/bench.sh    shorter rounds per comparison
# The report runs on Debian's own python3 (the chart needs python3-matplotlib, and is skipped
# without it). Quiet the machine first: the paired rounds cancel slow drifts of clock speed, not
# other load.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh all
for preset in bench bench-x86 linux-x64 linux-x86 windows-x86 windows-x64; do
  cmake --preset $preset >/dev/null
  cmake --build --preset $preset
done

runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
family=$(sed -n 's/^cpu family[[:space:]]*: //p' /proc/cpuinfo | head -1)
model=$(sed -n 's/^model[[:space:]]*: //p' /proc/cpuinfo | head -1)
common=(--benchmark_min_time="${MIN_TIME:-1}" --benchmark_context=cpu="$cpu family $family model $model")

# A filtered run goes on when a program has no comparison that matches; a full run stops at a failure.
full=$([ $# -eq 0 ] && echo yes || echo no)
run() { "$@" || [ "$full" = no ]; }

run build/bench/bin/varok_bench "${common[@]}" --benchmark_out="$runs/x86_64.json" --benchmark_out_format=json "$@"
# On i686 the internal run covers the number texts.
run build/bench-x86/bin/varok_bench "${common[@]}" --benchmark_filter='^numbers/' --benchmark_out="$runs/i686.json" "$@"
# The memory comparisons of the Linux clients run in a process of their own, before any thread has
# run in it: in a process whose threads have come and gone, the heap's statistics now and then
# count a block of its own bookkeeping in a round (16 bytes over 100,000 values), which a bound
# at an exact number of bytes per value reads as a larger value.
for client in linux-x64=client-x86_64 linux-x86=client-i686; do
  run bash scripts/bench-client.sh "${client%%=*}" "${common[@]}" --benchmark_filter='^(?!memory/)' \
    --benchmark_out="$runs/${client#*=}.json" "$@"
  run bash scripts/bench-client.sh "${client%%=*}" "${common[@]}" --benchmark_filter='^memory/' \
    --benchmark_out="$runs/${client#*=}-memory.json" "$@"
done
# Under Wine the program sees its output file through the Z: drive.
run bash scripts/bench-client.sh windows-x86 "${common[@]}" --benchmark_out="Z:$runs/client-wine.json" "$@"
# On windows-x64 the memory comparisons only: bytes of Wine's heap, which no target is set for.
run bash scripts/bench-client.sh windows-x64 "${common[@]}" --benchmark_filter='^memory/' \
  --benchmark_out="Z:$runs/client-wine64.json" "$@"

list=()
for run in client-x86_64 client-i686 client-wine client-wine64 x86_64 i686; do list+=("$run=$runs/$run.json"); done
list+=("client-x86_64=$runs/client-x86_64-memory.json" "client-i686=$runs/client-i686-memory.json")
if [ "$full" = yes ]; then
  /usr/bin/python3 bench/report.py combine bench/results.json "${list[@]}"
  /usr/bin/python3 bench/report.py report bench/results.json --readme bench/README.md --summary README.md \
    --chart bench/chart.png
else
  /usr/bin/python3 bench/report.py combine bench/results-filtered.json "${list[@]}"
  /usr/bin/python3 bench/report.py report bench/results-filtered.json
fi
