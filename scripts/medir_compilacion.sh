#!/usr/bin/env bash
# Measures the test command cold, on two cores each, for two commits side by side on one machine: a fresh clone
# of each, ccache off, the older one pinned to processors 0,1 and the newer to 2,3, started together. Then the warm
# one-file rebuild in each clone (one test source touched, then one data/ source). Prints one line per figure and
# leaves the logs and each clone's .ninja_log in the destination folder (5 to 10 GB while it runs).
#
#   medir_compilacion.sh DESTINO [VIEJO [NUEVO]]   VIEJO, NUEVO: commits of this repository (default 5d9f6ad and
#                                                   HEAD); DESTINO must not exist
#   ORIGEN                                          the repository to clone (default this one)
#
# The older commit's test command shares fixed server folders, the SFTP test account and the server-script test's
# ports with every other run: its scripts get folders and ports of their own by the variables they read, the shared
# account keeps the password other runs gave it, and its test phase waits until the newer
# run has ended. Its build phase is the test command's (cmake and ninja as that command runs them), timed apart.
# Needs root, as scripts/test.sh; the packages must be installed already.
set -euo pipefail
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
DESTINO=${1:?uso: medir_compilacion.sh DESTINO [VIEJO [NUEVO]]}
VIEJO=$(git -C "$RAIZ" rev-parse "${2:-5d9f6ad}")
NUEVO=$(git -C "$RAIZ" rev-parse "${3:-HEAD}")
PRUEBA=tests/sales/imprfactura_fe_test.cpp  # present in both layouts
DATOS=data/decimal.cpp
[[ ! -e $DESTINO ]] || { echo "medir: $DESTINO ya existe" >&2; exit 2; }
mkdir -p "$DESTINO"
DESTINO=$(cd "$DESTINO" && pwd)
ORIGEN=${ORIGEN:-$RAIZ}
export CCACHE_DISABLE=1

for lado in viejo nuevo; do
  git clone -q "$ORIGEN" "$DESTINO/$lado"
done
git -C "$DESTINO/viejo" checkout -q "$VIEJO"
git -C "$DESTINO/nuevo" checkout -q "$NUEVO"

. "$RAIZ/scripts/tiempo.sh"

# seconds of one warm rebuild after touching a file: clone, processors, file
tibio() {
  local t
  touch "$1/$3"
  t=$SECONDS
  taskset -c "$2" ninja -C "$1/build" -j2 >"$1.tibio.log"
  echo $((SECONDS - t))
}

nuevo() {
  local d=$DESTINO/nuevo
  (cd "$d" && KETROVA_NUCLEOS=2 taskset -c 2,3 bash scripts/test.sh) >"$DESTINO/nuevo.log" 2>&1 || echo "medir: la corrida nueva falló" >&2
  touch "$DESTINO/nuevo.fin"
  sed -n 's/^test: /nuevo frío: /p' "$DESTINO/nuevo.log"
  echo "nuevo tibio: prueba $(tibio "$d" 2,3 "$PRUEBA") s, datos $(tibio "$d" 2,3 "$DATOS") s"
}

viejo() {
  local d=$DESTINO/viejo t c p
  cd "$d"
  taskset -c 0,1 bash scripts/install-deps.sh >"$DESTINO/viejo.log" 2>&1
  t=$SECONDS
  cpu_hijos
  p=$CPU
  taskset -c 0,1 cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETROVA_WERROR=ON >>"$DESTINO/viejo.log"
  taskset -c 0,1 ninja -C build >>"$DESTINO/viejo.log" 2>&1
  c=$((SECONDS - t))
  cpu_hijos
  p=$((CPU - p))
  echo "viejo tibio: prueba $(tibio "$d" 0,1 "$PRUEBA") s, datos $(tibio "$d" 0,1 "$DATOS") s"
  while [[ ! -e $DESTINO/nuevo.fin ]]; do sleep 10; done
  # Folders and ports of its own; the build is up to date, so its test command only tests.
  t=$SECONDS
  cpu_hijos
  local q=$CPU
  KETROVA_TEST_CLAVE_SFTP=${KETROVA_TEST_CLAVE_SFTP:-$(cat /run/ketrova-pruebas/sftp-clave 2>/dev/null || true)} \
    KETROVA_FB_DIR=/run/ketrova-medir/fb KETROVA_FB_PUERTO=3149 KETROVA_CUPS_DIR=/run/ketrova-medir/cups \
    KETROVA_CUPS_PUERTO=9149 taskset -c 0,1 bash scripts/test.sh >"$DESTINO/viejo-pruebas.log" 2>&1 ||
    echo "medir: las pruebas viejas fallaron" >&2
  t=$((SECONDS - t))
  cpu_hijos
  echo "viejo frío: compilación $c s, pruebas $t s (ctest" \
    "$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec$/\1/p' "$DESTINO/viejo-pruebas.log") s; procesador:" \
    "compilación $p s, pruebas $((CPU - q)) s)"
}

nuevo &
viejo &
wait
