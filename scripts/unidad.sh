#!/usr/bin/env bash
# Compiles every target's unity sources as one translation unit, syntax only, with the commands of the build (build/,
# or KETROVA_BUILD_DIR's): whatever two sources of one folder would clash on in some future batch (a file-local
# name, a using-directive's names, a name one header hides of another) shows now, as the compiler says it. The test
# suite's Scripts.NombresLocalesUnicosEnCadaCarpeta reads the sources for the usual clashes in seconds; this is the
# compiler's full answer, in about a minute at four jobs (KETROVA_NUCLEOS=4). Arguments narrow it to targets
# (kv_sales test_sales).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${KETROVA_BUILD_DIR:-build}
[[ -f $BUILD_DIR/compile_commands.json ]] || { echo "unidad: falta $BUILD_DIR/compile_commands.json (compile antes)" >&2; exit 2; }
TMP=$(mktemp -d)
trap 'rm -rf -- "$TMP"' EXIT
# One command per target: its first batch's, over a file that includes every source of all its batches.
python3 - "$BUILD_DIR/compile_commands.json" "$TMP" "$@" <<'PY'
import json, os, re, shlex, sys
base, tmp, pedidos = sys.argv[1], sys.argv[2], set(sys.argv[3:])
objetivos = {}
for e in json.load(open(base)):
    m = re.search(r"/CMakeFiles/([^/]+)\.dir/Unity/unity_\d+_cxx\.cxx$", e["file"])
    if not m or (pedidos and m.group(1) not in pedidos):
        continue
    o = objetivos.setdefault(m.group(1), {"orden": [], "comando": e["command"], "archivo": e["file"], "dir": e["directory"]})
    o["orden"] += re.findall(r'^#include "([^"]+)"', open(e["file"]).read(), re.M)
for nombre, o in sorted(objetivos.items()):
    unidad = os.path.join(tmp, nombre + ".cxx")
    with open(unidad, "w") as f:
        f.writelines('#include "%s"\n' % s for s in o["orden"])
    comando = re.sub(r" -o \S+", "", o["comando"]).replace(o["archivo"], unidad)
    comando = re.sub(r" -M[TF] \S+", "", comando).replace(" -MD", "")
    with open(os.path.join(tmp, nombre + ".sh"), "w") as f:
        f.write("cd %s && %s -fsyntax-only\n" % (shlex.quote(o["dir"]), comando))
PY
for s in "$TMP"/*.sh; do
  [[ -e $s ]] || continue
  echo "$s"
done | xargs -P "${KETROVA_NUCLEOS:-$(nproc)}" -I{} bash -c 'if ! bash {} >"{}.log" 2>&1; then echo "$(basename {} .sh)"; fi' >"$TMP/fallos"
if [[ -s $TMP/fallos ]]; then
  while read -r objetivo; do
    echo "== $objetivo"
    grep -E "error:" "$TMP/$objetivo.sh.log" | sed "s#$PWD/##" | head -20
  done <"$TMP/fallos"
  echo "unidad: $(wc -l <"$TMP/fallos") objetivos no compilan como una sola unidad" >&2
  exit 1
fi
echo "unidad: cada objetivo compila como una sola unidad"
