#!/usr/bin/env bash
# Recovery after a crash, with a real editor on a virtual screen:
#  1. three files are opened and typed into; within a few seconds each has a recovery copy
#     in the user's data folder (the interval is set to one second in the settings file);
#  2. the editor is killed (kill -9) and started again: it offers the three documents, and
#     Restore brings them back modified, each under its own name, so that saving each one
#     writes what was typed into its file;
#  3. a clean exit leaves no recovery copy behind.
# Starts its own Xvfb and openbox and stops them; skips (77) without them.
set -uo pipefail
tessary=$1
source "$(dirname "$0")/xscreen.sh"
xscreen_needs Xvfb openbox xwininfo xdotool python3
xscreen_start
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The editor runs from a folder of its own, so that its settings and lists are the test's.
mkdir -p "$work/bin"
cp "$tessary" "$work/bin/tessary"
tessary=$work/bin/tessary
printf '[Autosave]\r\nInterval Seconds=1\r\n' >"$work/bin/TessaryEditor.ini"
: >"$work/bin/WrdFileList.dat"
: >"$work/bin/WrdTextPhrasesList.dat"
recovery=$XDG_DATA_HOME/Ondaro/Ondaro\ Tessary\ Editor/Recovery

frames() {
  xwininfo -root -tree 2>/dev/null | awk '/\("tessary" "Ondaro Tessary Editor"\)/ {
    split($(NF-1), size, /[x+]/); if (size[2] > 400) print $1 }'
}
waitFrames() { # count
  for _ in $(seq 80); do
    [ "$(frames | wc -l)" -eq "$1" ] && return 0
    sleep 0.25
  done
  return 1
}
# The words of every recovery copy there is now, one copy a line.
copies() {
  python3 - "$recovery" <<'EOF'
import glob, sys, zlib
for f in sorted(glob.glob(sys.argv[1] + "/*/*.rtc")):
    try:
        print(zlib.decompress(open(f, "rb").read()).decode("latin-1").replace("\n", " "))
    except Exception:
        pass
EOF
}
# Brings the window of file forward (the running editor takes it) and types into it.
typeInto() { # file, words
  timeout 30 "$tessary" "$1" >>"$work/handover.log" 2>&1 || fail "the editor did not take $1"
  sleep 0.7
  xdotool windowactivate --sync "$(frames | head -1)" 2>/dev/null
  xdotool type --delay 20 "$2"
}

for name in one two three; do
  printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Document %s.\\par}' "$name" >"$work/$name.rtf"
done

# 1. Three modified documents, each with a recovery copy.
start first "$work/one.rtf"
first=$last
waitFrames 1 || fail "the editor did not appear"
sleep 1
xdotool windowactivate --sync "$(frames | head -1)" 2>/dev/null
xdotool type --delay 20 "alphaone "
typeInto "$work/two.rtf" "betatwo "
typeInto "$work/three.rtf" "gammathree "
for _ in $(seq 60); do
  c=$(copies)
  grep -q alphaone <<<"$c" && grep -q betatwo <<<"$c" && grep -q gammathree <<<"$c" && break
  sleep 0.25
done
[ "$(copies | wc -l)" -eq 3 ] || fail "expected three recovery copies, found: $(copies | wc -l)"
for word in alphaone betatwo gammathree; do
  copies | grep -q "$word" || fail "no recovery copy holds \"$word\""
done
grep -q "alphaone\|betatwo\|gammathree" "$work"/*.rtf && fail "a recovery copy went into the user's file"
echo "PASS: three modified documents have recovery copies"

# 2. Killed, started again: all three come back.
kill -9 "$first"
wait "$first" 2>/dev/null
waitFrames 0 || fail "the killed editor's frame stayed"
start second
second=$last
dialog=
for _ in $(seq 80); do
  dialog=$(xdotool search --name "^Recover Documents$" 2>/dev/null | head -1)
  [ -n "$dialog" ] && break
  sleep 0.25
done
[ -n "$dialog" ] || fail "the start after the crash offered nothing"
sleep 0.5
xdotool windowactivate --sync "$dialog" key Return 2>/dev/null
for _ in $(seq 40); do
  [ -z "$(xdotool search --name "^Recover Documents$" 2>/dev/null)" ] && break
  sleep 0.25
done
waitFrames 1 || fail "no frame after the restore"
sleep 1
for name in one two three; do
  typeInto "$work/$name.rtf" ""
  xdotool key ctrl+s
done
sleep 1
grep -q alphaone "$work/one.rtf" || fail "one.rtf was not restored with its changes"
grep -q betatwo "$work/two.rtf" || fail "two.rtf was not restored with its changes"
grep -q gammathree "$work/three.rtf" || fail "three.rtf was not restored with its changes"
[ "$(frames | wc -l)" -eq 1 ] || fail "a second frame appeared"
echo "PASS: the three documents came back after kill -9 and save to their files"

# 3. A clean exit takes the recovery copies along.
xdotool windowactivate --sync "$(frames | head -1)" key alt+F4 2>/dev/null
for _ in $(seq 40); do kill -0 "$second" 2>/dev/null || break; sleep 0.25; done
kill -0 "$second" 2>/dev/null && fail "the editor did not end on close"
[ -z "$(ls -A "$recovery" 2>/dev/null)" ] || fail "recovery files left after a clean exit: $(ls -A "$recovery")"
echo "PASS: a clean exit leaves no recovery copy"
