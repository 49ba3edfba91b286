#!/usr/bin/env bash
# Page fidelity: prints how closely tessary-convert's printed pages follow
# LibreOffice's for every fixture (see README.md beside this script).
#
#   bash bench/fidelity/run.sh [TESSARY_CONVERT]
#
# tessary-convert: the argument, else $TESSARY_CONVERT, else the first one found in a
# build folder of this checkout or of the main checkout it is a worktree of.
# Makes the fixtures first when they are missing (make_fixtures.sh).
# Environment: TESSARY_FIDELITY_OUT (default bench/fidelity/out), TESSARY_FIDELITY_TIMEOUT
# (seconds per conversion, default 180), TESSARY_FIDELITY_ONLY (measure only fixtures
# whose name contains it).
# Conversions run one after another, each under a timeout; a failed one shows as
# "failed" and the run goes on. Exits 0 whenever it ran to the end.
set -uo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="${TESSARY_FIDELITY_OUT:-$HERE/out}"
FIXTURES="$OUT/fixtures"
TIMEOUT="${TESSARY_FIDELITY_TIMEOUT:-180}"

find_convert() {
  local roots=() top common
  top="$(git -C "$HERE" rev-parse --show-toplevel 2>/dev/null)" && roots+=("$top")
  common="$(git -C "$HERE" rev-parse --path-format=absolute --git-common-dir 2>/dev/null)" &&
    roots+=("$(dirname "$common")")
  local root dir found
  for root in "${roots[@]}"; do
    for dir in "$root"/build "$root"/build*/; do
      [ -d "$dir" ] || continue
      found="$(find "$dir" -name tessary-convert -type f -perm -u+x -print -quit 2>/dev/null)"
      if [ -n "$found" ]; then
        echo "$found"
        return 0
      fi
    done
  done
  return 1
}

CONVERT="${1:-${TESSARY_CONVERT:-}}"
if [ -z "$CONVERT" ]; then
  CONVERT="$(find_convert)" || {
    echo "tessary-convert not found: build it, or pass its path (or set TESSARY_CONVERT)" >&2
    exit 1
  }
fi
if [ ! -x "$CONVERT" ]; then
  echo "not an executable: $CONVERT" >&2
  exit 1
fi
CONVERT="$(cd "$(dirname "$CONVERT")" && pwd)/$(basename "$CONVERT")"

shopt -s nullglob
have=("$FIXTURES"/*.docx)
if [ ${#have[@]} -eq 0 ]; then
  TESSARY_FIDELITY_PROFILE="$OUT/lo-profile" bash "$HERE/make_fixtures.sh" "$FIXTURES" || echo "some fixtures are missing; measuring the rest" >&2
fi

# The order the fixtures are shown in: the order gen_sources.py lists them.
ORDER="$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import gen_sources; print(",".join(gen_sources.SOURCES))' "$HERE")"

python3 "$HERE/measure.py" --convert "$CONVERT" --fixtures "$FIXTURES" --out "$OUT" \
  --profile "$OUT/lo-profile" --order "$ORDER" --timeout "$TIMEOUT" \
  --only "${TESSARY_FIDELITY_ONLY:-}"
rc=$?
if [ $rc -ne 0 ]; then
  echo "measuring stopped early (exit $rc)" >&2
fi
exit $rc
