#!/usr/bin/env bash
# Under a real window manager the frame, title bar and status bar included, fits a
# 1280 x 900 screen. Starts its own Xvfb and openbox and stops them; skips (77) without them.
set -uo pipefail
tessary=$1
document=$2
command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xwininfo >/dev/null \
  && command -v xdotool >/dev/null || { echo "SKIP: needs Xvfb, openbox, xwininfo and xdotool"; exit 77; }
work=$(mktemp -d)
n=$((200 + RANDOM % 300))
while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$n"
unset QT_QPA_PLATFORM
cleanup() { kill "${app:-}" "${wm:-}" "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
# The settings and history files go to a folder of the test's own.
HOME=$work XDG_CONFIG_HOME=$work "$tessary" "$document" >"$work/app.log" 2>&1 &
app=$!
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
