#!/usr/bin/env bash
# The watch of a run's Firebird server (scripts/fbserver.sh vigilar, which scripts/corrida.sh starts for the run) on a
# machine of its own (tests/scripts/maquina_propia.sh), with two runs' servers on it: the other run's server stopping
# is not said; the run's server killed is said at once, with its guard's restart, the server log's entries of that
# moment and the run's tests running then (not the other run's), and watched again by its new pid; the guard stopped
# with its server is said as both gone, and the watch ends.
# Exit 77: skipped (not root, no namespaces, no Firebird server); the test command fails it.
set -euo pipefail

SCRIPTS=$(cd "$(dirname "$0")/../../scripts" && pwd)
. "$(dirname "$0")/maquina_propia.sh"
maquina_propia "$0" "$@"

fallo() { echo "FALLO: $*" >&2; [[ -f $T/aviso.txt ]] && sed 's/^/  /' "$T/aviso.txt" >&2; exit 1; }
export KETROVA_TEST_CLAVE_CAJERO=cajero-prueba KETROVA_TEST_CLAVE_ADMIN=admin-prueba
A=$T/corrida.a B=$T/corrida.b
en() { local dir=$1; shift; KETROVA_PRUEBAS_DIR=$dir "$@"; }
limpiar() {
  for d in "$A" "$B"; do en "$d" bash "$SCRIPTS/fbserver.sh" stop >/dev/null 2>&1 || true; done
  rm -rf -- "$T"
}
trap limpiar EXIT
firebird_propio
# This machine's server log, empty at first.
install -d -o firebird -g firebird -m 0770 "$T/log"
mount --bind "$T/log" /var/log/firebird
install -d -m 0755 "$A" "$B"
en "$A" bash "$SCRIPTS/fbserver.sh" start >/dev/null || fallo "start de la corrida a"
en "$B" bash "$SCRIPTS/fbserver.sh" start >/dev/null || fallo "start de la corrida b"
servidor=$(cat "$A/firebird/ketrova-firebird.pid")
guardia=$(cat "$A/firebird/ketrova-fbguard.pid")

en "$A" bash "$SCRIPTS/fbserver.sh" vigilar "$T/aviso.txt" 2>"$T/vigia.err" &
vigia=$!
# A test of each run in progress, as ctest runs them.
en "$A" bash -c 'sleep 120; :' --gtest_filter=Acceso.EnElServidorConClaveCorrectaEIncorrecta &
en "$B" bash -c 'sleep 120; :' --gtest_filter=Otra.DeLaCorridaB &
hasta() {  # text the watch's file must come to hold, seconds
  local i
  for ((i = 0; i < $2 * 5; i++)); do
    grep -qF -- "$1" "$T/aviso.txt" 2>/dev/null && return 0
    sleep 0.2
  done
  fallo "la vigilancia no dijo \"$1\" en $2 s"
}
tiene() { grep -qF -- "$1" "$T/aviso.txt" || fallo "el aviso no dice \"$1\""; }

# --- the other run's server stops: not this run's ----------------------------------------------------------------
en "$B" bash "$SCRIPTS/fbserver.sh" stop >/dev/null || fallo "stop de la corrida b"
sleep 3
[[ ! -s $T/aviso.txt ]] || fallo "la vigilancia de la corrida a habló del servidor de la b"

# --- the run's server killed: its guard starts it again ---------------------------------------------------------
kill -KILL "$servidor"
hasta "lo inició de nuevo" 20
tiene "el servidor de esta corrida en 127.0.0.1:"
tiene "(pid $servidor) terminó a las "
tiene "su guardián (pid $guardia)"
tiene "/var/log/firebird/firebird3.0.log en ese momento"
tiene "fbguard"
tiene "Acceso.EnElServidorConClaveCorrectaEIncorrecta"
grep -qF "Otra.DeLaCorridaB" "$T/aviso.txt" && fallo "el aviso nombra una prueba de la otra corrida"
[[ $(cat "$T/vigia.err") == "$(cat "$T/aviso.txt")" ]] || fallo "lo dicho no es lo anotado: $(cat "$T/vigia.err")"
nuevo=$(cat "$A/firebird/ketrova-firebird.pid")
[[ $nuevo != "$servidor" ]] || fallo "el guardián no inició otro servidor"
tiene "(pid $nuevo)"

# --- the guard and its server stopped: both gone, the watch ends -------------------------------------------------
: >"$T/aviso.txt"
kill -TERM "$guardia"
hasta "y su guardián (pid $guardia) terminaron" 30
tiene "(pid $nuevo)"
tiene "las pruebas que siguen no tienen servidor"
for ((i = 0; i < 50; i++)); do
  kill -0 "$vigia" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$vigia" 2>/dev/null && fallo "la vigilancia sigue sin servidor que vigilar"
echo "vigilancia: bien"
