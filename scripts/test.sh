#!/usr/bin/env bash
# Installs what the presets need and is missing, builds the four targets and runs every test of each.
# Usage: scripts/test.sh [preset...]
#   (default: linux-x64 linux-x86 windows-x86 windows-x64 bench bench-x86, then the checked runs)
# The bench presets' one test runs every benchmark once, briefly (scripts/bench.sh for figures).
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(linux-x64 linux-x86 windows-x86 windows-x64 bench bench-x86)
extra=(-DVAROK_REQUIRE_TESTS=ON)
[ "${CI:-}" = true ] && extra+=(-DVAROK_WERROR=ON)

# Checked runs. By default, after the four targets: the sanitizer presets (the whole suite under
# ASan+UBSan on x86_64 and i686, and under TSan), the fuzz preset (each fuzz target for a bounded
# time, as its ctest entries), and "valgrind" (the linux-x64 suite under valgrind), which is no
# preset of its own but runs the linux-x64 build's programs.
[ $# -gt 0 ] || presets+=(linux-x64-asan linux-x86-asan linux-x64-tsan fuzz valgrind)
valgrind=false
for i in "${!presets[@]}"; do
  [ "${presets[$i]}" = valgrind ] && { valgrind=true; unset 'presets[i]'; }
done
presets=("${presets[@]}")
if $valgrind && [[ " ${presets[*]} " != *" linux-x64 "* ]]; then presets=(linux-x64 "${presets[@]}"); fi

# What these presets need, and no more (the chart package of scripts/bench.sh, for one, is no
# test's).
profiles=("${presets[@]}")
$valgrind && profiles+=(valgrind)
bash scripts/install-deps.sh "${profiles[@]}"

for preset in "${presets[@]}"; do
  cmake --preset "$preset" "${extra[@]}" >/dev/null
done
for preset in "${presets[@]}"; do
  echo "=== build $preset"
  cmake --build --preset "$preset"
done

# The test runs are independent: they run side by side, each into its own log, shown in order.
# Programs under Wine or a sanitizer mostly wait or run single-threaded, so a small machine is
# kept busy; ctest itself runs each preset's programs in parallel too.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
# Every Wine program runs in one Wine server, which serves one program at a time reliably (the
# windows test presets run one test at a time for the same reason): the Windows test runs, and
# the Windows package checks and client benchmarks below, take turns under one lock. The lock
# is not handed on to the programs: the Wine server one of them starts would hold it for good.
wine_lock="$logs/wine.lock"
for preset in "${presets[@]}"; do
  case $preset in
    windows-*) (flock 8 && ctest --preset "$preset" 8>&-) 8>"$wine_lock" >"$logs/$preset" 2>&1 & ;;
    *) ctest --preset "$preset" >"$logs/$preset" 2>&1 & ;;
  esac
  pids+=($!)
done
if $valgrind; then
  python3 scripts/valgrind-tests.py build/linux-x64 >"$logs/valgrind" 2>&1 &
  pids+=($!)
fi

status=0

# The installed package: its files, and the consumer project built against it both ways (on
# Windows against the unpacked zip); the .deb packages of the Linux presets; then the client
# benchmark built against the installed package, every comparison run once, briefly: a smoke run,
# whose figures mean nothing (scripts/bench.sh makes the real run).
for preset in "${presets[@]}"; do
  case $preset in linux-x64|linux-x86|windows-x86|windows-x64) ;; *) continue ;; esac
  lock=()
  [[ $preset == windows-* ]] && lock=(flock -o "$wine_lock")  # -o: the programs do not hold it
  echo "=== package $preset"
  "${lock[@]}" bash scripts/check-package.sh "$preset" || status=1
  if [[ $preset == linux-* ]]; then
    echo "=== deb packages $preset"
    bash scripts/check-debs.sh "$preset" || status=1
  fi
  echo "=== client benchmark $preset: smoke run (each comparison once, briefly; no figures)"
  "${lock[@]}" bash scripts/bench-client.sh "$preset" --benchmark_min_time=0.0001 2>&1 |
    sed 's/^/smoke run: /' || status=1
done

# The README's commands and code, against the linux-x64 build installed as the README says.
readme=
if [[ " ${presets[*]} " == *" linux-x64 "* ]]; then
  echo "=== readme"
  python3 scripts/check-readme.py build/linux-x64 | tee "$logs/readme" || status=1
  readme=$(tail -n 1 "$logs/readme")
fi

names=("${presets[@]}")
$valgrind && names+=(valgrind)
for i in "${!names[@]}"; do
  code=0
  wait "${pids[$i]}" || code=$?
  echo "=== test ${names[$i]}"
  cat "$logs/${names[$i]}"
  [ $code -eq 0 ] || { echo "=== ${names[$i]} FAILED"; status=1; }
done


# Closing summary: each run's ctest verdict, then one line with the totals of every run.
echo "=== summary"
passed=0 failed=0
for name in "${names[@]}"; do
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$logs/$name" | tail -n 1 || true)
  if [ -n "$line" ]; then
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
  else  # the valgrind run: one line per program
    total=$(grep -cE '^valgrind .*: (passed|FAILED)' "$logs/$name" || true)
    bad=$(grep -cE '^valgrind .*: FAILED' "$logs/$name" || true)
    line="$((total - bad)) of $total programs passed"
  fi
  passed=$((passed + total - bad)) failed=$((failed + bad))
  echo "$name: $line"
done
[ -z "$readme" ] || echo "$readme"
echo "all: $passed passed, $failed failed"
exit $status
