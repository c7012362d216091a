#!/usr/bin/env bash
# Two checkouts of the project on one machine, built one after the other with ccache on and one cache: the second
# builds its precompiled header and first library as the first did (never served the first one's precompiled
# header, which GCC refuses: an error under -Werror), and a checkout built again after a clean is served its own
# objects from the cache.
# Exit 77: skipped (no ccache); the test command fails a skipped test.
set -euo pipefail

RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
command -v ccache >/dev/null || { echo "omitida: falta ccache (bash scripts/install-deps.sh lo instala)"; exit 77; }
T=$(mktemp -d)
trap 'rm -rf -- "$T"' EXIT
fallo() { echo "FALLO: $*" >&2; exit 1; }

# The sources as they are (a copy of the folder, as a clone has them), without build folders.
copiar() {
  mkdir -p "$1"
  tar -C "$RAIZ" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$1" -xf -
}
copiar "$T/uno"
copiar "$T/dos"

unset CCACHE_DISABLE CCACHE_BASEDIR CCACHE_NOHASHDIR
export CCACHE_DIR=$T/cache  # a cache of the test's own, empty at first
ccache -z >/dev/null
aciertos() { ccache -s -v 2>/dev/null | awk '/^ *Hits:/ {print $2; exit}'; }
construir() {  # checkout
  if [[ ! -f $1/build/build.ninja ]]; then
    cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETROVA_WERROR=ON \
      -DKETROVA_TESTS=OFF >"$T/cmake.log" 2>&1 || fallo "cmake en $1: $(tail -20 "$T/cmake.log")"
  fi
  ninja -C "$1/build" -j2 kv_platform >"$T/ninja.log" 2>&1 || fallo "la compilación de $1 falló: $(tail -30 "$T/ninja.log")"
}

construir "$T/uno"
construir "$T/dos"
grep -q "cmake_pch.hxx.gch" "$T/ninja.log" || fallo "el segundo no compiló su encabezado precompilado"
antes=$(aciertos)
# The second checkout built again after a clean: its own objects come from the cache.
ninja -C "$T/dos/build" -t clean >/dev/null
construir "$T/dos"
[[ $(aciertos) -gt ${antes:-0} ]] || fallo "de nuevo tras limpiar, nada vino de la caché: $(ccache -s -v)"
echo "dos clones: bien (aciertos antes de limpiar ${antes:-0}, después $(aciertos))"
