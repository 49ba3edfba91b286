#!/usr/bin/env bash
# Installs what bench_document_export compares against: LibreOffice Writer without its
# desktop parts. Kept out of scripts/setup.sh so that the build and the tests stay lean.
set -euo pipefail
if command -v soffice >/dev/null; then
  echo "LibreOffice is installed: $(command -v soffice)"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
  libreoffice-writer-nogui
