#!/usr/bin/env bash
# The whole shell walk headless, each run a fresh process (a cold start: the JVM, the asset pack
# read anew): the wall time, the simulated time over it, and the peak resident memory, as the
# median of the runs. Goals: at least 3,000 times real time, peak memory under 100 MB.
#   bash bench/walk.sh [RUNS] [BUILD_DIR]     (defaults: 5, build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${2:-build}
runner=$build/brimwell-headless
script=tests/scripts/shell_walk.txt
[ -x "$runner" ] || { echo "no $runner: build first" >&2; exit 1; }
command -v /usr/bin/time > /dev/null || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq "$runs"); do
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/kb" "$runner" --seed 1 --writable "$work/w$i" \
    --script "$script" --trace "$work/trace" > /dev/null 2>&1
  end=$(date +%s%N)
  simulated=$(tail -n 1 "$work/trace" | cut -d' ' -f1)
  echo "$(awk -v ns=$((end - start)) 'BEGIN { printf "%.4f", ns / 1e9 }') $(cat "$work/kb") $simulated" \
    >> "$work/runs"
done
median() { sort -n -k"$1" "$work/runs" | sed -n "$(((runs + 1) / 2))p" | cut -d' ' -f"$1"; }
wall=$(median 1)
kb=$(median 2)
simulated=$(head -n 1 "$work/runs" | cut -d' ' -f3)
awk -v n="$runs" -v wall="$wall" -v kb="$kb" -v sim="$simulated" 'BEGIN {
  printf "shell walk, %d cold runs, %.3f s of game time each (medians)\n", n, sim
  printf "wall time:   %.3f s\n", wall
  printf "ratio:       %.0fx real time (goal >= 3000x)\n", sim / wall
  printf "peak memory: %.1f MB (goal < 100 MB)\n", kb / 1000
}'
