#!/usr/bin/env bash
# Runs the clipboard monitor's test on a virtual screen of its own, where the copies of
# another program reach it through the window system as they do on a desktop.
# Skips (77) without Xvfb.
set -uo pipefail
test=$1
command -v Xvfb >/dev/null || { echo "SKIP: needs Xvfb"; exit 77; }
work=$(mktemp -d)
# Xvfb writes the display number it took once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
n=$(head -n 1 "$work/display")
[ -n "$n" ] || { echo "SKIP: Xvfb did not start"; exit 77; }
export DISPLAY=":$n" QT_QPA_PLATFORM=xcb HOME=$work XDG_CONFIG_HOME=$work/config \
  XDG_RUNTIME_DIR=$work/run LC_ALL=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$test"
