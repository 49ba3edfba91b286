#!/usr/bin/env bash
# One editor per user and display, with real processes on a virtual screen:
#  1. a second start with a file hands it to the running editor and ends; the running
#     editor shows the file in its active tab (typing there and saving changes the file);
#  2. --new-instance starts a frame of its own;
#  3. after the running editor was killed (its socket left behind), a start with a file
#     opens normally and answers the next start in turn.
# Starts its own Xvfb and openbox and stops them; skips (77) without them.
set -uo pipefail
tessary=$1
source "$(dirname "$0")/xscreen.sh"
xscreen_needs Xvfb openbox xwininfo xdotool
xscreen_start
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The editor's top-level windows: "id height" each.
windows() {
  xwininfo -root -tree 2>/dev/null | awk '/\("tessary" "Ondaro Tessary Editor"\)/ {
    split($(NF-1), size, /[x+]/); print $1, size[2] }'
}
frames() { windows | awk '$2 > 400 { print $1 }'; }
# Answers the message box a first start shows (no document history yet).
answerBoxes() {
  for id in $(windows | awk '$2 <= 400 { print $1 }'); do
    xdotool windowactivate --sync "$id" key Return 2>/dev/null
  done
}
# Answers boxes until none has come for a second (a first start shows one per missing list).
settle() {
  local quiet=0
  for _ in $(seq 80); do
    if [ -n "$(windows | awk '$2 <= 400 { print $1 }')" ]; then answerBoxes; quiet=0; else quiet=$((quiet + 1)); fi
    [ "$quiet" -ge 4 ] && return 0
    sleep 0.25
  done
}
waitFrames() { # count
  for _ in $(seq 80); do
    answerBoxes
    [ "$(frames | wc -l)" -eq "$1" ] && return 0
    sleep 0.25
  done
  return 1
}

printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 First document.\\par}' >"$work/one.rtf"
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Second document.\\par}' >"$work/two.rtf"

# 1. The running editor takes the second start's file.
start first
first=$last
waitFrames 1 || fail "the first editor did not appear"
settle
socket=$(ls "$XDG_RUNTIME_DIR"/tessary-*.socket 2>/dev/null)
[ -S "$socket" ] || fail "the first editor does not listen"
timeout 30 "$tessary" "$work/two.rtf" >"$work/second.log" 2>&1
[ $? -eq 0 ] || fail "the second start did not hand its file over"
sleep 1
settle
[ "$(frames | wc -l)" -eq 1 ] || fail "the second start showed a frame"
frame=$(frames | head -1)
xdotool windowactivate --sync "$frame" 2>/dev/null
sleep 0.5
xdotool type --delay 20 "zqzq" && xdotool key ctrl+s
for _ in $(seq 40); do grep -q zqzq "$work/two.rtf" && break; sleep 0.25; done
grep -q zqzq "$work/two.rtf" || fail "the handed-over file is not the running editor's active tab"
grep -q zqzq "$work/one.rtf" && fail "typing reached the wrong document"
echo "PASS: the second start's file opened in the running editor"

# 2. --new-instance makes a frame of its own.
start own --new-instance "$work/one.rtf"
own=$last
waitFrames 2 || fail "--new-instance did not start a frame of its own"
kill -9 "$own"
waitFrames 1 || fail "the frame of its own did not go"
echo "PASS: --new-instance starts a frame of its own"

# 3. A crashed editor's socket is cleaned up, not trusted.
kill -9 "$first"
wait "$first" 2>/dev/null
waitFrames 0 || fail "the killed editor's frame stayed"
[ -S "$socket" ] || fail "killing the editor removed the socket (nothing stale to test)"
start third "$work/one.rtf"
third=$last
waitFrames 1 || fail "a start after the crash did not open a frame"
sleep 1
kill -0 "$third" 2>/dev/null || fail "the start after the crash ended (it trusted the stale socket)"
timeout 30 "$tessary" "$work/two.rtf" >"$work/fourth.log" 2>&1
[ $? -eq 0 ] || fail "the editor started after the crash does not take files"
[ "$(frames | wc -l)" -eq 1 ] || fail "a second frame appeared after the crash"
echo "PASS: a stale socket is replaced"
