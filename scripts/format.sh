#!/usr/bin/env bash
# Formats every C++ source of the project with the project's .clang-format (or, with --check, lists the
# files that are not formatted and fails).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t FILES < <(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --check ]]; then
  clang-format --dry-run --Werror "${FILES[@]}"
else
  clang-format -i "${FILES[@]}"
fi
