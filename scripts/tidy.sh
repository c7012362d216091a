#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the program's own sources, using the compile commands
# of the build (build/compile_commands.json, or KETROVA_BUILD_DIR's), lists the findings and fails when
# there are any. Arguments narrow the run to folders or files:
#
#   bash scripts/tidy.sh                  everything
#   bash scripts/tidy.sh platform printing/motor.cpp
#
# The build is brought up to date first (generated headers must exist). Precompiled headers are GCC's, which
# clang cannot read: the commands are rewritten to include the header they were made from instead.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$PWD
BUILD_DIR=${KETROVA_BUILD_DIR:-build}

if ! command -v clang-tidy >/dev/null || ! command -v run-clang-tidy >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang-tidy python3 >/dev/null
fi
bash scripts/build.sh >/dev/null

TMP=$(mktemp -d)
trap 'rm -rf -- "$TMP"' EXIT
sed -E "s#-include [^ \"]*/cmake_pch\\.hxx#-include $RAIZ/cmake/pch.h#g; s# -Winvalid-pch##g" \
  "$BUILD_DIR/compile_commands.json" >"$TMP/compile_commands.json"
# A unity build compiles batches of sources (build/.../Unity/unity_N_cxx.cxx): each source of a batch is checked
# on its own, with the batch's command.
python3 - "$TMP/compile_commands.json" <<'PY'
import json, re, sys
ruta = sys.argv[1]
entradas = []
for e in json.load(open(ruta)):
    if not re.search(r"/Unity/unity_\d+_cxx\.cxx$", e["file"]):
        entradas.append(e)
        continue
    for fuente in re.findall(r'^#include "([^"]+)"', open(e["file"]).read(), re.M):
        entradas.append(dict(e, file=fuente, command=e["command"].replace(e["file"], fuente)))
json.dump(entradas, open(ruta, "w"), indent=1)
PY

# What to check: the project's own sources, never generated ones.
filtro="^$RAIZ/(app|bench|cash|customers|data|platform|printing|sales|tests|ui)/"
if [[ $# -gt 0 ]]; then
  partes=()
  for a in "$@"; do partes+=("$(realpath -m "$a" | sed 's/[.[\*^$()+?{|]/\\&/g')"); done
  filtro="^($(IFS='|'; echo "${partes[*]}"))(/|$)"
fi

run-clang-tidy -quiet -p "$TMP" -j "$(nproc)" "$filtro" >"$TMP/salida" 2>&1 || true
# one line per finding, without colours, relative paths, each once (a header is checked with every file that
# includes it)
sed -E 's/\x1b\[[0-9;]*m//g' "$TMP/salida" | grep -E '^/.*: (warning|error): ' | sed "s#^$RAIZ/##" | sort -u \
  >"$TMP/hallazgos" || true
if [[ -s $TMP/hallazgos ]]; then
  cat "$TMP/hallazgos"
  echo "tidy: $(wc -l <"$TMP/hallazgos") hallazgos" >&2
  exit 1
fi
echo "tidy: sin hallazgos"
