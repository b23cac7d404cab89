#!/usr/bin/env bash
# Opens the desktop player under a virtual X server, clicks from the menu into the level screen
# with synthetic mouse events, saves a screenshot with F12 and checks the trace.
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1400x24" bash "$0" "$@"
fi
player=$1
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT

run() {
  "$player" --screen 540x1170 --scale 1 --no-sound --ad-after 0 --seed 1 \
    --writable "$work/w" --trace "$work/trace.txt" >"$work/out.txt" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    grep -q "scene MainScreen" "$work/trace.txt" 2>/dev/null && break
    sleep 0.2
  done
  grep -q "scene MainScreen" "$work/trace.txt" || { echo "the menu never came"; cat "$work/out.txt"; exit 1; }
  sleep 2
  win=$(xdotool search --sync --name '^Brimwell$' | head -n1)
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  # The play button: design (641, 360) in the 768 x 1300 area, which sits 182 points up on this
  # screen shape; 540 / 768 pixels per point.
  x=$(( 641 * 540 / 768 )); y=$(( 1170 - (360 + 182) * 540 / 768 ))
  xdotool mousemove --window "$win" "$x" "$y" click 1
  for _ in $(seq 50); do
    grep -q "scene LevelScreen" "$work/trace.txt" && break
    sleep 0.2
  done
  grep -q "scene LevelScreen" "$work/trace.txt" || { echo "play did not lead to the level screen"; tail -20 "$work/trace.txt"; exit 1; }
  sleep 1
  xdotool key F12
  for _ in $(seq 25); do
    grep -q "^screenshot: " "$work/out.txt" && break
    sleep 0.2
  done
  shot=$(sed -n 's/^screenshot: //p' "$work/out.txt" | head -n1)
  [ -s "$shot" ] || { echo "no screenshot"; cat "$work/out.txt"; exit 1; }
  echo "player ok: $shot"
}

run
