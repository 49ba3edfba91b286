#!/usr/bin/env bash
# Builds the readers' libFuzzer targets with clang in build-fuzz/ and runs each for a
# bounded time, seeded with the sample corpus (its documents, and their pictures for the
# picture targets) and the small hand-made files in fuzz/seeds/<target>/. Inputs that crash, hang, leak or exhaust memory are kept in
# build-fuzz/findings/<target>/ and make the script fail; every target runs all the
# same. Prints one line of figures per target (executions, coverage).
#
#   bash scripts/fuzz.sh [RTF_SECONDS [OTHER_SECONDS]]   (defaults 60 and 12)
#
# TESSARY_FUZZ_ONLY="fuzz_wmf fuzz_emf" runs those targets alone; TESSARY_FUZZ_KEEP=DIR keeps
# each target's grown corpus in DIR/<target> (for a longer session that goes on later);
# TESSARY_FUZZ_TIMEOUT is the seconds one input may take (10; more on a loaded machine).
set -euo pipefail
cd "$(dirname "$0")/.."
RTF_SECONDS=${1:-60}
OTHER_SECONDS=${2:-12}
BUILD_DIR=${TESSARY_FUZZ_BUILD_DIR:-build-fuzz}
CORPUS=../shared/corpus
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSARY_FUZZ=ON -DTESSARY_BUILD_TESTS=OFF -DTESSARY_BUILD_BENCH=OFF
fi
# Every target of fuzz/targets.cmake; the fuzz_target lines below say how each runs.
cmake --build "$BUILD_DIR" -j "${TESSARY_JOBS:-$(nproc)}" --target fuzz_targets

failed=()
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fuzz_target NAME SECONDS [--dict=FILE] [SEED_DIR...]
# Runs the target NAME for SECONDS, seeded with fuzz/seeds/NAME and each SEED_DIR that
# exists, with the dictionary FILE (words the reader acts on) when given. A finding is
# recorded and the next target runs.
fuzz_target() {
  local name=$1 seconds=$2
  shift 2
  local dict=()
  if [[ "${1:-}" == --dict=* ]]; then
    dict=(-dict="${1#--dict=}")
    shift
  fi
  if [ -n "${TESSARY_FUZZ_ONLY:-}" ] && [[ " $TESSARY_FUZZ_ONLY " != *" $name "* ]]; then
    return 0
  fi
  local binary="$BUILD_DIR/fuzz/$name"
  # The readers are engines: a target must run without any widgets library.
  if ldd "$binary" | grep -E 'libQt6(Widgets|PrintSupport)'; then
    echo "$name links a widgets library"
    failed+=("$name")
    return 0
  fi
  local corpus="$work/$name"
  [ -n "${TESSARY_FUZZ_KEEP:-}" ] && corpus="$TESSARY_FUZZ_KEEP/$name"
  local findings="$BUILD_DIR/findings/$name"
  mkdir -p "$corpus" "$findings"
  local seeds=()
  for dir in "fuzz/seeds/$name" "$@"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  echo "== $name for $seconds s"
  local log="$work/$name.log"
  if QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
    "$binary" -max_total_time="$seconds" -max_len=65536 -seed=1 -timeout="${TESSARY_FUZZ_TIMEOUT:-10}" \
    -rss_limit_mb=2048 -detect_leaks=1 "${dict[@]}" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    echo "$name for $seconds s: $(figures "$log"), no findings"
  else
    grep -v -E '^#[0-9]+\s+(NEW|REDUCE|pulse)|^"|^libpng' "$log" | tail -60
    echo "$name for $seconds s: $(figures "$log")"
    echo "$name found an input that fails: see $findings/"
    failed+=("$name")
  fi
}

# The executions and the coverage that a run's log ends with.
figures() {
  local execs cov
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$1")
  cov=$(sed -n -E 's/^#[0-9]+[[:space:]]+[A-Za-z]+[[:space:]]+(cov: [0-9]+ ft: [0-9]+ corp: [^ ]+).*/\1/p' "$1" | tail -1)
  echo "${execs:-?} executions, ${cov:-no coverage figures}"
}

# The pictures of the corpus documents seed the picture targets.
pictures="$work/corpus-pictures"
[ -d "$CORPUS/rtf" ] && python3 fuzz/seeds/corpus_pictures.py "$CORPUS/rtf" "$pictures"

# The package readers (.docx, .odt) are seeded with the test fixtures and the main XML
# part inside each (the target also reads input that is no archive as that part).
opendocs_seeds="$work/opendocs-seeds"
mkdir -p "$opendocs_seeds"
python3 - "$opendocs_seeds" tests/opendocs/data/*.docx tests/opendocs/data/*.odt <<'PY'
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

fuzz_target fuzz_documentreader "$RTF_SECONDS" --dict=fuzz/rtf.dict "$CORPUS/rtf"
fuzz_target fuzz_rtfcode "$OTHER_SECONDS" --dict=fuzz/rtf.dict "$CORPUS/rtf"
fuzz_target fuzz_plaintext "$OTHER_SECONDS" "$CORPUS/rtf"
fuzz_target fuzz_settings "$OTHER_SECONDS" --dict=fuzz/settings.dict
fuzz_target fuzz_history "$OTHER_SECONDS"
fuzz_target fuzz_phrases "$OTHER_SECONDS"
fuzz_target fuzz_wmf "$OTHER_SECONDS" "$pictures/fuzz_wmf"
fuzz_target fuzz_emf "$OTHER_SECONDS" "$pictures/fuzz_emf"
fuzz_target fuzz_dib "$OTHER_SECONDS" "$pictures/fuzz_dib"
fuzz_target fuzz_tableimport "${TESSARY_FUZZ_TABLE_SECONDS:-$OTHER_SECONDS}"
fuzz_target fuzz_opendocs "$OTHER_SECONDS" "$opendocs_seeds"
fuzz_target fuzz_packagepicture "$OTHER_SECONDS" "$pictures/fuzz_emf" "$pictures/fuzz_wmf"

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing failed: ${failed[*]}"
  exit 1
fi
