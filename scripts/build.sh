#!/usr/bin/env bash
# Installs what is missing and builds the program, the tests and the template databases in build/ (or the targets
# named), with KETROVA_NUCLEOS jobs when set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${KETROVA_BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
ninja -C "$BUILD_DIR" ${KETROVA_NUCLEOS:+-j"$KETROVA_NUCLEOS"} "$@"
