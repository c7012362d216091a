#!/usr/bin/env bash
# Two test runs at once on a machine of their own (tests/scripts/maquina_propia.sh): each with its folder
# (KETROVA_PRUEBAS_DIR, as scripts/corrida.sh makes them) and nothing else named, they start their Firebird servers
# at the same moment and get two ports, keep their pid files, users and security databases in their own folders,
# start two print schedulers whose default queues take every job, and stopping one run's servers leaves the
# other's answering.
# Exit 77: skipped (not root, no namespaces, no Firebird server or CUPS package); the test command fails it.
set -euo pipefail

SCRIPTS=$(cd "$(dirname "$0")/../../scripts" && pwd)
if [[ ! -x /usr/sbin/cupsd ]] || ! command -v lp >/dev/null; then
  echo "omitida: faltan cupsd y lp (paquetes cups y cups-bsd: bash scripts/install-deps.sh)"
  exit 77
fi
. "$(dirname "$0")/maquina_propia.sh"
maquina_propia "$0" "$@"

fallo() { echo "FALLO: $*" >&2; exit 1; }
export KETROVA_TEST_CLAVE_CAJERO=cajero-prueba KETROVA_TEST_CLAVE_ADMIN=admin-prueba
A=$T/corrida.a B=$T/corrida.b
en() { local dir=$1; shift; KETROVA_PRUEBAS_DIR=$dir "$@"; }
limpiar() {
  for d in "$A" "$B"; do
    en "$d" bash "$SCRIPTS/fbserver.sh" stop >/dev/null 2>&1 || true
    en "$d" bash "$SCRIPTS/cups.sh" stop >/dev/null 2>&1 || true
  done
  rm -rf -- "$T"
}
trap limpiar EXIT
firebird_propio
install -d -m 0755 "$A" "$B"

# --- two Firebird servers started at the same moment --------------------------------------------------------------
en "$A" bash "$SCRIPTS/fbserver.sh" start >"$T/a.out" 2>&1 &
inicio_a=$!
en "$B" bash "$SCRIPTS/fbserver.sh" start >"$T/b.out" 2>&1 &
inicio_b=$!
wait "$inicio_a" || fallo "start de la corrida a: $(cat "$T/a.out")"
wait "$inicio_b" || fallo "start de la corrida b: $(cat "$T/b.out")"
pa=$(en "$A" bash "$SCRIPTS/fbserver.sh" puerto)
pb=$(en "$B" bash "$SCRIPTS/fbserver.sh" puerto)
[[ $pa != "$pb" ]] || fallo "las dos corridas tomaron el puerto $pa"
echo "puertos: $pa $pb"
for p in "$pa" "$pb"; do ss -ltn | grep -q "127.0.0.1:$p " || fallo "nadie escucha en $p: $(ss -ltn)"; done
for d in "$A" "$B"; do
  for f in ketrova-firebird.pid ketrova-fbguard.pid usuarios.fdb seguridad.fdb; do
    [[ -e $d/firebird/$f ]] || fallo "falta $d/firebird/$f"
  done
done
entra() {  # folder, port: CAJERO logs in to the run's users database
  # A loaded machine may keep a live server from answering at once: a few tries, then what isql said.
  local i salida
  for ((i = 0; i < 5; i++)); do
    salida=$(echo "SELECT CURRENT_USER FROM RDB\$DATABASE;" |
      isql-fb -q -u CAJERO -p cajero-prueba "127.0.0.1/$2:$1/firebird/usuarios.fdb" 2>&1) || true
    grep -q CAJERO <<<"$salida" && return 0
    sleep 1
  done
  echo "isql en $2: $salida" >&2
  return 1
}
entra "$A" "$pa" || fallo "CAJERO no entra en el servidor de la corrida a"
entra "$B" "$pb" || fallo "CAJERO no entra en el servidor de la corrida b"
# A second start of a run finds its own server: no third server.
en "$A" bash "$SCRIPTS/fbserver.sh" start >/dev/null || fallo "un segundo start de la corrida a"
[[ $(ps -C firebird -o pid= | wc -l) -eq 2 ]] || fallo "un segundo start inició otro servidor: $(ps -C firebird -o pid=)"

# --- two print schedulers, whose default queues take the jobs -------------------------------------------------------
en "$A" bash "$SCRIPTS/cups.sh" start >/dev/null || fallo "cups.sh start de la corrida a"
en "$B" bash "$SCRIPTS/cups.sh" start >/dev/null || fallo "cups.sh start de la corrida b"
sa=$(en "$A" bash "$SCRIPTS/cups.sh" env | sed -n 's/^export CUPS_SERVER=//p')
sb=$(en "$B" bash "$SCRIPTS/cups.sh" env | sed -n 's/^export CUPS_SERVER=//p')
[[ $sa == "$A"/* && $sb == "$B"/* ]] || fallo "los planificadores no están en la carpeta de su corrida: $sa $sb"
printf 'una hoja\n' >"$T/hoja.txt"
CUPS_SERVER=$sa lp -o raw "$T/hoja.txt" >/dev/null || fallo "lp en la cola de la corrida a"
for ((i = 0; i < 100; i++)); do
  [[ -z $(CUPS_SERVER=$sa lpstat -o 2>/dev/null) ]] && break
  sleep 0.1
done
[[ -z $(CUPS_SERVER=$sa lpstat -o 2>/dev/null) ]] || fallo "la cola predeterminada no tomó el trabajo: $(CUPS_SERVER=$sa lpstat -o)"

# --- one run ends: the other's servers go on --------------------------------------------------------------------------
en "$A" bash "$SCRIPTS/fbserver.sh" stop >/dev/null || fallo "stop de la corrida a"
en "$A" bash "$SCRIPTS/cups.sh" stop >/dev/null || fallo "cups.sh stop de la corrida a"
ss -ltn | grep -q "127.0.0.1:$pa " && fallo "el servidor de la corrida a sigue en $pa"
entra "$B" "$pb" || fallo "el servidor de la corrida b dejó de atender al detener el de la a"
CUPS_SERVER=$sb lpstat -r 2>/dev/null | grep -q "is running" || fallo "el planificador de la corrida b se detuvo con el de la a"
echo "corridas: bien"
