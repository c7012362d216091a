#!/usr/bin/env bash
# scripts/fbserver.sh on a machine of its own: a mount and network namespace with an empty Firebird state (a
# security database and SYSDBA password of its own, empty run and data folders) and an /etc/hosts that lists
# ::1 first for localhost, as a stock Debian 12 does. It checks that the server answers on 127.0.0.1 whatever
# "localhost" is, that the users are created while the system's own firebird3.0 service runs and holds the
# system's security database (and that the system's users and service are left as they were), that stop leaves
# nothing of its own running, that a port another server holds is refused and "puerto" names a free one, and that
# a start whose server never answers stops what it started, and that a machine whose system service is stopped (no
# /run/firebird3.0) starts it all the same. All of it with the machine's firebird.conf in each form an
# administrator leaves its listening address (the package's "localhost", "127.0.0.1", the line removed), the test's
# copy of the system's service listening where that file says. The machine's own Firebird server is neither seen nor
# touched.
# Exit 77: skipped (not root, no namespaces, no Firebird server package); the test command fails a skipped test.
set -euo pipefail

SCRIPT=$(cd "$(dirname "$0")/../../scripts" && pwd)/fbserver.sh
# Each form of the machine's firebird.conf on a machine of its own.
if [[ $# -eq 0 ]]; then
  for forma in localhost 127.0.0.1 todas; do
    rc=0
    bash "$0" "$forma" || rc=$?
    [[ $rc -eq 0 ]] || { [[ $rc -eq 77 ]] || echo "FALLO con RemoteBindAddress $forma" >&2; exit $rc; }
  done
  exit 0
fi
. "$(dirname "$0")/maquina_propia.sh"
maquina_propia "$0" "$@"
FORMA=$1

fallo() { echo "FALLO: $*" >&2; exit 1; }

export KETROVA_FB_DIR=$T/run KETROVA_FB_PUERTO=3057
export KETROVA_TEST_CLAVE_CAJERO=cajero-prueba KETROVA_TEST_CLAVE_ADMIN=admin-prueba

# Live fbguard and firebird processes: in this process namespace, only the test's own.
# (the system's service, started below, is left out by its pids)
nuestros() { ps -C fbguard,firebird -o pid=,stat= | awk '$2 !~ /^Z/ {print $1}' | grep -vxF -f "$T/sistema" || true; }

limpiar() {
  bash "$SCRIPT" stop >/dev/null 2>&1 || true
  rm -rf -- "$T"
}
trap limpiar EXIT

firebird_propio
firebird_conf_de_la_maquina "$FORMA"
: >"$T/sistema"
printf '::1 localhost\n127.0.0.1 localhost\n' >"$T/hosts"
mount --bind "$T/hosts" /etc/hosts
[[ $(getent hosts localhost | head -n 1) == ::1* ]] || fallo "localhost no es ::1 en esta prueba"

# --- the system's firebird3.0 service, as Debian starts it at install, on port 3050 of the address its
# firebird.conf names (localhost is [::1] here), holding the system's security database through an open
# connection ------------------------------------------------------------------------------------------------------
chown firebird:firebird /run/firebird3.0
su -s /bin/sh firebird -c "/usr/sbin/fbguard -daemon -forever"
escucha_sistema() { ss -ltnH | awk '$4 ~ /:3050$/ {print $4; exit}'; }
for ((i = 0; i < 100; i++)); do [[ -n $(escucha_sistema) ]] && break; sleep 0.2; done
direccion_sistema=$(escucha_sistema)
case $FORMA:$direccion_sistema in
  localhost:\[::1\]:3050) sistema=localhost ;;
  127.0.0.1:127.0.0.1:3050) sistema=127.0.0.1 ;;
  todas:0.0.0.0:3050 | todas:\*:3050 | todas:\[::\]:3050) sistema=127.0.0.1 ;;
  *) fallo "el servicio del sistema no arrancó en la dirección de su firebird.conf ($FORMA): $(ss -ltn)" ;;
esac
ps -C fbguard,firebird -o pid= | tr -d ' ' >"$T/sistema"
ISC_USER=SYSDBA ISC_PASSWORD=sysdba-prueba isql-fb -q <<<"CREATE DATABASE '$sistema:/var/lib/firebird/3.0/data/sistema.fdb';" ||
  fallo "el servicio del sistema no crea bases"
mkfifo "$T/conexion"
ISC_USER=SYSDBA ISC_PASSWORD=sysdba-prueba isql-fb -q "$sistema:/var/lib/firebird/3.0/data/sistema.fdb" \
  <"$T/conexion" >/dev/null 2>&1 &
exec 7>"$T/conexion"
echo "SELECT 1 FROM RDB\$DATABASE;" >&7
# The system's users, as the system's service itself lists them to SYSDBA.
usuarios_sistema() {
  ISC_USER=SYSDBA ISC_PASSWORD=sysdba-prueba isql-fb -q "$sistema:/var/lib/firebird/3.0/data/sistema.fdb" \
    <<<"SELECT SEC\$USER_NAME FROM SEC\$USERS;" 2>&1 | tr -s ' \n' ' ' || true
}

# --- start, users, status ---------------------------------------------------------------------------------
bash "$SCRIPT" start || fallo "start con el servicio del sistema en marcha"
ss -ltn | grep -q "127.0.0.1:$KETROVA_FB_PUERTO " || fallo "no escucha en 127.0.0.1:$KETROVA_FB_PUERTO: $(ss -ltn)"
ss -ltn | grep -q "\[::1\]:$KETROVA_FB_PUERTO " && fallo "escucha en [::1]"
usuario=$(echo "SELECT CURRENT_USER FROM RDB\$DATABASE;" |
  isql-fb -q -u CAJERO -p cajero-prueba "127.0.0.1/$KETROVA_FB_PUERTO:/var/lib/firebird/3.0/data/ketrova-usuarios.fdb")
grep -q CAJERO <<<"$usuario" || fallo "CAJERO no entra: $usuario"
# The company databases are ISO8859_1: the server must find that character set's module in its own root.
# (isql reads its input in the terminal's character set: UTF-8 here, whatever LANG the test runs with)
texto=$(echo "SELECT UPPER(CAST('ñandú' AS VARCHAR(10) CHARACTER SET ISO8859_1)) FROM RDB\$DATABASE;" |
  LC_ALL=C.UTF-8 isql-fb -q -ch UTF8 -u CAJERO -p cajero-prueba "127.0.0.1/$KETROVA_FB_PUERTO:/var/lib/firebird/3.0/data/ketrova-usuarios.fdb" 2>&1)
grep -q 'ÑANDÚ' <<<"$texto" || fallo "ISO8859_1 en el servidor: $texto"
servidor=$(cat "$KETROVA_FB_DIR/ketrova-firebird.pid")
grep -qa KETROVA_TEST_CLAVE "/proc/$servidor/environ" && fallo "las claves llegaron al entorno del servidor"
bash "$SCRIPT" status >/dev/null || fallo "status de un servidor en marcha"
bash "$SCRIPT" start >/dev/null || fallo "un segundo start"
[[ $(nuestros | wc -l) -eq 2 ]] || fallo "un segundo start no debe iniciar otro servidor: $(nuestros)"

# --- stop ----------------------------------------------------------------------------------------------------
bash "$SCRIPT" stop || fallo "stop"
[[ -z $(nuestros) ]] || fallo "quedaron procesos tras stop: $(nuestros)"
rc=0
bash "$SCRIPT" status >/dev/null || rc=$?
[[ $rc -eq 3 ]] || fallo "status de un servidor detenido dio $rc"

# --- the system's service is as it was: running, its users untouched ----------------------------------------
for pid in $(cat "$T/sistema"); do kill -0 "$pid" 2>/dev/null || fallo "el servicio del sistema se detuvo ($pid)"; done
[[ $(escucha_sistema) == "$direccion_sistema" ]] || fallo "el servicio del sistema ya no escucha en $direccion_sistema"
usuarios=$(usuarios_sistema)
exec 7>&-
wait
grep -q SYSDBA <<<"$usuarios" || fallo "no se leyeron los usuarios del sistema: $usuarios"
grep -Eq 'CAJERO|ADMIN' <<<"$usuarios" && fallo "se tocaron los usuarios del sistema: $usuarios"

# --- a port another server holds (3050 on 127.0.0.1 is the system service's already, unless it listens on [::1])
python3 - "$sistema" <<'PY' &
import socket, sys, time
ss = []
for p in (3050, 3058) if sys.argv[1] == "localhost" else (3058,):
    s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", p)); s.listen(); ss.append(s)
time.sleep(60)
PY
for ((i = 0; i < 50; i++)); do ss -ltn | grep -q "127.0.0.1:3058 " && break; sleep 0.1; done
rc=0
KETROVA_FB_PUERTO=3058 bash "$SCRIPT" start 2>"$T/error" || rc=$?
[[ $rc -ne 0 ]] || fallo "start en un puerto ajeno terminó bien"
grep -q "otro servidor" "$T/error" || fallo "mensaje del puerto ajeno: $(cat "$T/error")"
[[ -z $(nuestros) ]] || fallo "start en un puerto ajeno dejó procesos: $(nuestros)"
rc=0
KETROVA_FB_PUERTO=3058 bash "$SCRIPT" status >/dev/null || rc=$?
[[ $rc -eq 4 ]] || fallo "status de un puerto ajeno dio $rc"
libre=$(env -u KETROVA_FB_PUERTO bash "$SCRIPT" puerto) || fallo "puerto"
[[ $libre == 3051 ]] || fallo "puerto con 3050 ocupado dio $libre"
kill $(jobs -p) 2>/dev/null || true
wait 2>/dev/null || true

# --- a start whose server never answers ----------------------------------------------------------------------
ip link set lo down
rc=0
KETROVA_FB_ESPERA=2 bash "$SCRIPT" start 2>"$T/error" || rc=$?
[[ $rc -ne 0 ]] || fallo "start sin respuesta terminó bien"
grep -q "no responde en 127.0.0.1:$KETROVA_FB_PUERTO" "$T/error" || fallo "mensaje: $(cat "$T/error")"
[[ -z $(nuestros) ]] || fallo "un start fallido dejó procesos en marcha: $(nuestros)"

# --- a machine whose firebird3.0 service is stopped or disabled: no /run/firebird3.0, which the service's unit
# makes only while it runs ----------------------------------------------------------------------------------------
ip link set lo up
mount -t tmpfs -o mode=0755 tmpfs /run
bash "$SCRIPT" start >/dev/null 2>"$T/error" || fallo "start sin /run/firebird3.0: $(cat "$T/error")"
bash "$SCRIPT" stop >/dev/null || fallo "stop sin /run/firebird3.0"
[[ -z $(nuestros) ]] || fallo "quedaron procesos tras stop: $(nuestros)"
echo "fbserver.sh: bien (RemoteBindAddress $FORMA)"
