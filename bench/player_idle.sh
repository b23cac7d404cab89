#!/usr/bin/env bash
# How much of a core the desktop player uses on the menu, where nothing changes: the process's
# CPU time (all its threads) over 10 s under a virtual X server, as a share of those 10 s.
#
#   bash bench/player_idle.sh [build/brimwell] [seconds]
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1400x24" bash "$0" "$@"
fi
player=${1:-build/brimwell}
seconds=${2:-10}
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
"$player" --screen 1080x2340 --no-sound --ad-after 0 --seed 1 --writable "$work/w" \
  --trace "$work/trace.txt" >"$work/out.txt" 2>&1 &
pid=$!
for _ in $(seq 150); do
  grep -q "scene MainScreen" "$work/trace.txt" 2>/dev/null && break
  sleep 0.2
done
grep -q "scene MainScreen" "$work/trace.txt" || { echo "the menu never came"; cat "$work/out.txt"; exit 1; }
sleep 3  # the menu's fade and its buttons coming in
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "player on the idle menu: %.1f %% of a core over %d s (goal < 5 %%)\n", 100 * t / hz / s, s }'
