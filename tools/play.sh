#!/usr/bin/env bash
# Sets up, builds and plays: a window where there is a display, otherwise a headless tour that
# writes a screenshot of each stop and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/brimwell "$@"
fi
out=${TOUR_DIR:-out/tour}
mkdir -p "$out"
exec build/brimwell-headless --script tests/scripts/tour.txt --tour-dir "$out" "$@"
