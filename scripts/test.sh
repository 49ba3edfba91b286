#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test; then runs the suite
# once more built with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), and fuzzes every reader for a bounded time (build-fuzz/, scripts/fuzz.sh). The printing tests
# print on a PDF queue of a private CUPS server started here and stopped at the end.
# Unformatted sources fail the run before anything is built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-format.sh
bash scripts/build.sh
BUILD_DIR=${TESSARY_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
source scripts/printqueue.sh
trap stop_print_queue EXIT
start_print_queue || echo "test.sh: no print queue; the printing tests will skip" >&2
(cd "$BUILD_DIR" && ctest --output-on-failure -j "${TESSARY_JOBS:-$(nproc)}" "$@")

if [ "${TESSARY_QUICK:-0}" != 1 ]; then
  echo "== The tests again, with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
  TESSARY_BUILD_DIR=build-asan bash scripts/build.sh -DTESSARY_SANITIZE=ON -DTESSARY_BUILD_BENCH=OFF
  # LeakSanitizer is on; scripts/lsan.supp names the leaks of system libraries it ignores.
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "${TESSARY_JOBS:-$(nproc)}" "$@")
  echo "== Fuzzing"
  bash scripts/fuzz.sh "${TESSARY_FUZZ_SECONDS:-60}" "${TESSARY_FUZZ_OTHER_SECONDS:-12}"
fi
