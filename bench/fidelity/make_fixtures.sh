#!/usr/bin/env bash
# Makes the page-fidelity fixtures: every sources/*.fodt saved by LibreOffice as
# .docx, .odt and .rtf, so that all three of our readers get the same documents.
#
#   bash bench/fidelity/make_fixtures.sh [OUTDIR]     (default bench/fidelity/out/fixtures)
#
# Installs LibreOffice Writer (without its desktop parts) when soffice is missing.
# One LibreOffice at a time, each call under a timeout, with a profile of its own so a
# running LibreOffice of the user's is neither used nor disturbed.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="${1:-$HERE/out/fixtures}"
SOURCES="$HERE/sources"
PROFILE="${TESSARY_FIDELITY_PROFILE:-$HERE/out/lo-profile}"
TIMEOUT="${TESSARY_FIDELITY_TIMEOUT:-120}"

if ! command -v soffice >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
    libreoffice-writer-nogui
fi
for tool in pdfinfo pdftotext pdftoppm; do
  if ! command -v "$tool" >/dev/null; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends poppler-utils
    break
  fi
done

shopt -s nullglob
srcs=("$SOURCES"/*.fodt)
if [ ${#srcs[@]} -eq 0 ]; then
  echo "no sources in $SOURCES (python3 $HERE/gen_sources.py writes them)" >&2
  exit 1
fi

mkdir -p "$OUT" "$PROFILE"
PROFILE_URL="file://$(cd "$PROFILE" && pwd)"

# docx and rtf need a filter named; odt is Writer's own.
declare -A FILTER=([docx]='docx:MS Word 2007 XML' [odt]='odt:writer8' [rtf]='rtf:Rich Text Format')
for fmt in docx odt rtf; do
  echo "LibreOffice -> $fmt: ${#srcs[@]} documents"
  if ! timeout -k 10 "$TIMEOUT" soffice "-env:UserInstallation=$PROFILE_URL" --headless --norestore \
      --convert-to "${FILTER[$fmt]}" --outdir "$OUT" "${srcs[@]}" >"$OUT/.soffice-$fmt.log" 2>&1; then
    echo "  LibreOffice failed or timed out ($OUT/.soffice-$fmt.log)" >&2
  fi
done

# LibreOffice's RTF leaves out left-page headers and footers; put them back.
for src in "${srcs[@]}"; do
  rtf="$OUT/$(basename "$src" .fodt).rtf"
  if [ -s "$rtf" ]; then
    python3 "$HERE/rtf_left_pages.py" "$src" "$rtf"
  fi
done

missing=0
for src in "${srcs[@]}"; do
  base="$(basename "$src" .fodt)"
  for fmt in docx odt rtf; do
    [ -s "$OUT/$base.$fmt" ] || { echo "missing: $OUT/$base.$fmt" >&2; missing=1; }
  done
done
echo "fixtures in $OUT"
exit $missing
