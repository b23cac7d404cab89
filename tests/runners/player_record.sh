#!/usr/bin/env bash
# Records a session in the desktop player under a virtual X server (the menu, a click closing
# the full-screen advert, then the bath with a second finger, Ctrl with the left button and the
# back key, all as synthetic X input), replays the recording headless and in the window, and
# checks that both replays give the recorded session's trace and that the window's last picture
# is the headless one.
#   player_record.sh PLAYER HEADLESS
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1400x24" bash "$0" "$@"
fi
player=$1
headless=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "$1"; shift; for f in "$@"; do echo "== $f"; tail -30 "$f"; done; exit 1; }
wait_for() {  # wait_for PATTERN FILE TENTHS
  for _ in $(seq "$3"); do
    grep -q "$1" "$2" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
# Design points of the 768 x 1300 area, which sits 182 points up on a 540 x 1170 screen, as
# window pixels (540 / 768 pixels a point).
px() { echo $(( $1 * 540 / 768 )) $(( 1170 - ($2 + 182) * 540 / 768 )); }
at() { xdotool mousemove --window "$win" $(px "$1" "$2"); }

"$player" --screen 540x1170 --scale 1 --no-sound --seed 5 --writable "$work/w" \
  --record "$work/rec.txt" --trace "$work/played.txt" >"$work/out.txt" 2>&1 &
pid=$!
wait_for "scene MainScreen" "$work/played.txt" 300 || fail "the menu never came" "$work/out.txt"
win=$(xdotool search --sync --name '^Brimwell$' | head -n1)
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
sleep 2                                                   # the menu's fade and its buttons' entry
at 641 360; xdotool click 1                               # the menu's play button
wait_for "scene LevelScreen" "$work/played.txt" 100 || fail "no level screen" "$work/played.txt" "$work/rec.txt"
sleep 4                                                   # the level screen's opening scroll
at 384 650; xdotool click 1                               # picture 1: the bath
# The full-screen advert on the way holds the game 2 s unless a click closes it.
wait_for "call AdActivity.Pause" "$work/played.txt" 100 || fail "no advert" "$work/played.txt"
sleep 0.3
xdotool click 1
wait_for "scene BathView" "$work/played.txt" 100 || fail "no bath" "$work/played.txt"
sleep 1.5
at 142 535; xdotool mousedown 3                           # a second finger stays here
at 681 519; xdotool mousedown 1                           # the first finger drags
for x in 640 600 560 520 480 440 400 360 331; do at "$x" 470; sleep 0.03; done
xdotool mouseup 1
xdotool mouseup 3
sleep 0.3
# Ctrl with the left: a finger that stays, and is lifted where it was put. All in one go, so
# that the window reads the whole of it at once (Ctrl is up again by then).
xdotool mousemove --window "$win" $(px 384 650) keydown ctrl mousedown 1 \
  mousemove --window "$win" $(px 420 700) mouseup 1 keyup ctrl
sleep 0.3
xdotool key Escape                                        # the back key
sleep 1
kill -TERM "$pid"
wait "$pid" || fail "the player did not end cleanly" "$work/out.txt"
pid=

rec=$work/rec.txt
grep -q "^# end " "$rec" || fail "the recording has no end" "$rec"
grep -Eq "^at [0-9.]+ down [0-9.]+ [0-9.]+ 1$" "$rec" || fail "no second finger recorded" "$rec"
grep -Eq "^at [0-9.]+ key back$" "$rec" || fail "no back key recorded" "$rec"
grep -Eq "^at [0-9.]+ host close-ad 1$" "$rec" || fail "the advert's closing was not recorded" "$rec"
grep -A1 -E "^at [0-9.]+ down 384 650 [0-9]+$" "$rec" | tail -n1 | grep -Eq "^at [0-9.]+ up 384 650 " ||
  fail "the Ctrl finger did not stay where it was put" "$rec"

"$headless" --replay "$rec" --trace "$work/headless.txt" >"$work/hout.txt" 2>&1 ||
  fail "the headless replay failed" "$work/hout.txt"
diff "$work/played.txt" "$work/headless.txt" >"$work/diff.txt" ||
  fail "the headless replay's trace is not the session's" "$work/diff.txt"

end=$(sed -n 's/^# end //p' "$rec")
"$player" --replay "$rec" --scale 1 --no-sound --trace "$work/window.txt" \
  --screenshot "$end:$work/window.png" >"$work/rout.txt" 2>&1 ||
  fail "the window replay failed" "$work/rout.txt"
grep -q "^trace: $work/window.txt$" "$work/rout.txt" || fail "the replay did not say where its trace went" "$work/rout.txt"
diff "$work/played.txt" "$work/window.txt" >"$work/diff.txt" ||
  fail "the window replay's trace is not the session's" "$work/diff.txt"
"$headless" --replay "$rec" --screenshot "$end:$work/headless.png" >"$work/hout.txt" 2>&1 ||
  fail "the headless screenshot failed" "$work/hout.txt"
python3 "$here/png_compare.py" "$work/window.png" "$work/headless.png" ||
  fail "the window's last picture is not the headless one"
echo "recorded $(grep -c '^at ' "$rec") events over $end s; both replays agree"
