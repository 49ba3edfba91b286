# Sourced by the tests that run real editor processes on a virtual screen of their own.
#
#   xscreen_needs TOOL...   skips the test (77) unless every tool is there
#   xscreen_start           makes $work, starts Xvfb (1280 x 900) and openbox, exports
#                           DISPLAY and stops everything (and every process in pids) on exit
#   start LOG ARGS...       starts $tessary with ARGS, its output in $work/LOG.log; the
#                           process is added to pids and is $last
#   fail MESSAGE            fails the test, showing the editors' output

xscreen_needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: needs $*"; exit 77; }
  done
}

xscreen_cleanup() {
  kill -9 "${pids[@]}" 2>/dev/null
  kill "${wm:-}" "${xvfb:-}" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}

xscreen_start() {
  work=$(mktemp -d)
  pids=()
  trap xscreen_cleanup EXIT
  # Xvfb writes the display number it took once it is ready.
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/.display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/.display" ] && break; sleep 0.1; done
  local n
  n=$(head -n 1 "$work/.display")
  [ -n "$n" ] || { echo "SKIP: Xvfb did not start"; exit 77; }
  export DISPLAY=":$n"
  unset QT_QPA_PLATFORM
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
}

start() { # log, arguments...
  local log=$1
  shift
  "$tessary" "$@" >"$work/$log.log" 2>&1 &
  pids+=($!)
  last=$!
}

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do echo "--- $log"; cat "$log"; done
  exit 1
}
