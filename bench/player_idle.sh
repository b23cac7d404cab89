#!/usr/bin/env bash
# How much of a core the desktop player uses (the process's CPU time, all its threads, as a
# share of the seconds measured) under a virtual X server: on the menu, whose title, play button
# and panda breathe without end, and with the window left for another one, where the game stops
# and nothing on the screen changes.
#
#   bash bench/player_idle.sh [build/brimwell] [seconds]
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1400x24" bash "$0" "$@"
fi
player=${1:-build/brimwell}
seconds=${2:-10}
work=$(mktemp -d)
trap 'kill "${pid:-0}" "${other:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
"$player" --screen 1080x2340 --no-sound --ad-after 0 --seed 1 --writable "$work/w" \
  --trace "$work/trace.txt" >"$work/out.txt" 2>&1 &
pid=$!
for _ in $(seq 150); do
  grep -q "scene MainScreen" "$work/trace.txt" 2>/dev/null && break
  sleep 0.2
done
grep -q "scene MainScreen" "$work/trace.txt" || { echo "the menu never came"; cat "$work/out.txt"; exit 1; }
sleep 3 # the menu's buttons growing in

hz=$(getconf CLK_TCK)
share() { # what: the player's share of a core over the next $seconds
  local before after
  before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  sleep "$seconds"
  after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v what="$1" \
    'BEGIN { printf "player, %s: %.1f %% of a core over %d s\n", what, 100 * t / hz / s, s }'
}
share "the menu (always moving)"

xmessage -geometry 200x100+0+0 "elsewhere" &
other=$!
win=$(timeout 10 xdotool search --sync --class xmessage | head -n1)
xdotool windowfocus "$win"
sleep 2
share "another window in front, nothing changing (goal < 5 %)"
