#!/usr/bin/env bash
# Every C++ source of the project is formatted as .clang-format says, by the formatter scripts/format.sh pins
# (the test command installs it): an unformatted source fails the suite with its places.
set -euo pipefail
RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
command -v clang-format-14 >/dev/null || { echo "FALLO: falta clang-format-14 (scripts/install-deps.sh lo instala)" >&2; exit 1; }
if ! salida=$(bash "$RAIZ/scripts/format.sh" --check 2>&1); then
  grep 'error: code should be clang-formatted' <<<"$salida" | cut -d: -f1-2 | head -40 >&2 || true
  echo "FALLO: fuentes sin formato ($(grep -c 'error: code should' <<<"$salida" || true) lugares); bash scripts/format.sh las formatea" >&2
  exit 1
fi
echo "formato: bien"
