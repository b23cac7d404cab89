#!/usr/bin/env bash
# Sets up, builds and plays: a window where there is a display, otherwise a headless tour that
# writes a screenshot of each stop and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/brimwell "$@"
fi
out=${TOUR_DIR:-$PWD/out/tour}
mkdir -p "$out"
rm -f "$out"/*.png
echo "no display: a headless tour instead; screenshots go to $out"
stops=(
  "4:1-splash" "10.5:2-menu" "14.5:3-level-screen" "19:4-bath-room" "29:5-germ-popup"
  "44:6-bath-close-up" "55:7-shower" "116.5:8-drying" "122:9-bath-done" "134:10-care-room"
)
shots=()
for stop in "${stops[@]}"; do shots+=(--screenshot "${stop%%:*}:$out/${stop#*:}.png"); done
if ! build/brimwell-headless --script tests/scripts/tour.txt --until 135 --seed 1 \
  --writable "$out/writable" --trace "$out/trace.txt" "${shots[@]}" "$@" >/dev/null 2>"$out/log.txt"; then
  cat "$out/log.txt" >&2
  exit 1
fi
echo "tour done: $(ls "$out"/*.png | wc -l) screenshots in $out, the trace in $out/trace.txt"
