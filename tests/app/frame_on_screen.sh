#!/usr/bin/env bash
# Under a real window manager the frame, title bar and status bar included, fits a
# 1280 x 900 screen. Starts its own Xvfb and openbox and stops them; skips (77) without them.
set -uo pipefail
tessary=$1
document=$2
source "$(dirname "$0")/xscreen.sh"
xscreen_needs Xvfb openbox xwininfo xdotool
xscreen_start
# The settings and history files go to a folder of the test's own.
export HOME=$work XDG_CONFIG_HOME=$work
start app "$document"
bottom=""
for _ in $(seq 40); do
  sleep 0.25
  # A first start says the document history is not there yet: answer it.
  xdotool search --name "Ondaro" >/dev/null 2>&1 && xdotool key Return 2>/dev/null
  # The frame is the tallest top-level window of the editor (message boxes share its title).
  bottom=$(xwininfo -root -tree 2>/dev/null | awk '/\("tessary" "Ondaro Tessary Editor"\)/ {
      split($(NF-1), size, /[x+]/); split($NF, at, /\+/)
      if (size[2] > tallest) { tallest = size[2]; end = at[3] + size[2] } }
    END { if (tallest > 200) print end }')
done
[ -n "$bottom" ] || { echo "FAIL: the frame did not appear"; cat "$work/app.log"; exit 1; }
echo "frame's client area ends at y=$bottom on a 900-pixel screen"
[ "$bottom" -le 900 ] || { echo "FAIL: the frame reaches below the screen"; exit 1; }
echo "PASS"
