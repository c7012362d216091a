#!/usr/bin/env bash
# Formats every C++ source of the project with the project's .clang-format (or, with --check, lists the
# places that are not formatted and fails). The formatter is pinned: clang-format 14, Debian 12's, since another
# major version formats the same file otherwise; the suite runs the check (Scripts.FuentesFormateadas).
set -euo pipefail
cd "$(dirname "$0")/.."
VERSION=14
FORMATEADOR=clang-format-$VERSION
if ! command -v "$FORMATEADOR" >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$FORMATEADOR" >/dev/null
fi
"$FORMATEADOR" --version | grep -q "version $VERSION\." ||
  { echo "format: $FORMATEADOR no es la versión $VERSION: $("$FORMATEADOR" --version)" >&2; exit 2; }
# The sources git knows of; without git (a copy of the folder), every source outside the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t FILES < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t FILES < <(find . -path './build*' -prune -o -path './.*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
# In parallel, forty files a call.
if [[ ${1:-} == --check ]]; then
  printf '%s\0' "${FILES[@]}" | xargs -0 -n 40 -P "$(nproc)" "$FORMATEADOR" --dry-run --Werror
else
  printf '%s\0' "${FILES[@]}" | xargs -0 -n 40 -P "$(nproc)" "$FORMATEADOR" -i
fi
