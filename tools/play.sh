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
echo "no display: a headless tour instead; screenshots go to $out"
build/brimwell-headless --script tests/scripts/tour.txt --until 26 --seed 1 \
  --writable "$out/writable" --trace "$out/trace.txt" \
  --screenshot "4:$out/1-splash.png" \
  --screenshot "10.5:$out/2-menu.png" \
  --screenshot "14.5:$out/3-level-screen.png" \
  --screenshot "25:$out/4-bath.png" "$@"
echo "tour done: $(ls "$out"/*.png | wc -l) screenshots in $out, the trace in $out/trace.txt"
