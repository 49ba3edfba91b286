#!/usr/bin/env bash
# Builds the document readers' libFuzzer target with clang in build-fuzz/ and
# runs it for a bounded time (seconds, default 60), seeded with the RTF
# sample corpus. Inputs that crash, hang or exhaust memory are kept in
# build-fuzz/findings/ and make the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
RUN_SECONDS=${1:-60}
BUILD_DIR=${TESSARY_FUZZ_BUILD_DIR:-build-fuzz}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSARY_FUZZ=ON -DTESSARY_BUILD_TESTS=OFF -DTESSARY_BUILD_BENCH=OFF
fi
cmake --build "$BUILD_DIR" -j "${TESSARY_JOBS:-$(nproc)}" --target fuzz_documentreader
# The readers are engines: the target must run without any widgets library.
if ldd "$BUILD_DIR/fuzz/fuzz_documentreader" | grep -E 'libQt6(Widgets|PrintSupport)'; then
  echo "fuzz_documentreader links a widgets library"
  exit 1
fi

SEEDS=../shared/corpus/rtf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$BUILD_DIR/findings"
echo "Fuzzing the RTF and .rtc readers for ${RUN_SECONDS} s"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  "$BUILD_DIR/fuzz/fuzz_documentreader" -max_total_time="$RUN_SECONDS" -max_len=65536 \
  -seed=1 -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 -dict=fuzz/rtf.dict -print_final_stats=1 \
  -artifact_prefix="$BUILD_DIR/findings/" "$work/corpus" $( [ -d "$SEEDS" ] && echo "$SEEDS" ) 2>&1 \
  | grep -v -E '^(#[0-9]+\s+(NEW|REDUCE|pulse)|")' || { echo "The fuzzer found an input that fails: see $BUILD_DIR/findings/"; exit 1; }

# The package readers (.docx, .odt): a short run of their own, seeded with the
# test fixtures and the XML parts inside them (the target also reads input that
# is no archive as a package's main part).
OPENDOCS_SECONDS=${TESSARY_FUZZ_OPENDOCS_SECONDS:-15}
cmake --build "$BUILD_DIR" -j "${TESSARY_JOBS:-$(nproc)}" --target fuzz_opendocs
mkdir -p "$work/opendocs" "$work/opendocs-seeds"
python3 - "$work/opendocs-seeds" tests/opendocs/data/*.docx tests/opendocs/data/*.odt <<'PY'
import os, sys, zipfile
out = sys.argv[1]
for i, path in enumerate(sys.argv[2:]):
    if os.path.getsize(path) > 64 * 1024:
        continue
    data = open(path, "rb").read()
    open(os.path.join(out, f"{i}-{os.path.basename(path)}"), "wb").write(data)
    try:
        with zipfile.ZipFile(path) as z:
            for name in ("word/document.xml", "content.xml"):
                if name in z.namelist():
                    open(os.path.join(out, f"{i}-{name.replace('/', '-')}"), "wb").write(z.read(name))
    except zipfile.BadZipFile:
        pass
PY
echo "Fuzzing the .docx and .odt readers for ${OPENDOCS_SECONDS} s"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  "$BUILD_DIR/fuzz/fuzz_opendocs" -max_total_time="$OPENDOCS_SECONDS" -max_len=65536 \
  -seed=1 -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 -print_final_stats=1 \
  -artifact_prefix="$BUILD_DIR/findings/opendocs-" "$work/opendocs" "$work/opendocs-seeds" 2>&1 \
  | grep -v -E '^(#[0-9]+\s+(NEW|REDUCE|pulse)|")' || { echo "The fuzzer found an input that fails: see $BUILD_DIR/findings/"; exit 1; }
