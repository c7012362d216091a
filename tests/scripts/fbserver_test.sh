#!/usr/bin/env bash
# scripts/fbserver.sh on a machine of its own: a mount and network namespace with an empty Firebird state (a
# security database and SYSDBA password of its own, empty run and data folders) and an /etc/hosts that lists
# ::1 first for localhost, as a stock Debian 12 does. It checks that the server answers on 127.0.0.1 whatever
# "localhost" is, that the users are created, that stop leaves nothing running, and that a start whose server
# never answers stops what it started. The machine's own Firebird server is neither seen nor touched.
# Exit 77: skipped (not root, no namespaces, no Firebird server package).
set -euo pipefail

SCRIPT=$(cd "$(dirname "$0")/../../scripts" && pwd)/fbserver.sh

if [[ ${1:-} != --dentro ]]; then
  skip() { echo "omitida: $*"; exit 77; }
  [[ $(id -u) -eq 0 ]] || skip "necesita root"
  for programa in unshare ip ss isql-fb setpriv; do
    command -v "$programa" >/dev/null || skip "falta $programa"
  done
  [[ -x /usr/sbin/fbguard ]] || skip "falta el paquete firebird3.0-server"
  # A process namespace too: the test sees only its own processes, and whatever it leaves ends with it.
  espacio=(unshare --mount --net --pid --fork --mount-proc --propagation private)
  "${espacio[@]}" true 2>/dev/null || skip "no se pueden crear espacios de nombres"
  exec "${espacio[@]}" bash "$0" --dentro
fi

fallo() { echo "FALLO: $*" >&2; exit 1; }

T=$(mktemp -d)
chmod 0755 "$T"
export KETROVA_FB_DIR=$T/run KETROVA_FB_PUERTO=3057
export KETROVA_TEST_CLAVE_CAJERO=cajero-prueba KETROVA_TEST_CLAVE_ADMIN=admin-prueba

# Live fbguard and firebird processes: in this process namespace, only the test's own.
nuestros() { ps -C fbguard,firebird -o pid=,stat= | awk '$2 !~ /^Z/ {print $1}'; }

limpiar() {
  bash "$SCRIPT" stop >/dev/null 2>&1 || true
  rm -rf -- "$T"
}
trap limpiar EXIT

ip link set lo up
mount -t tmpfs tmpfs /run/firebird3.0  # the guard's own lock file lives here
mkdir -p "$T/var/system" "$T/var/data" "$T/lock"
chown -R firebird:firebird "$T/var"
mount --bind "$T/var" /var/lib/firebird/3.0
printf '::1 localhost\n127.0.0.1 localhost\n' >"$T/hosts"
mount --bind "$T/hosts" /etc/hosts
printf 'ISC_USER=sysdba\nISC_PASSWORD="sysdba-prueba"\n' >"$T/sysdba"
mount --bind "$T/sysdba" /etc/firebird/3.0/SYSDBA.password
FIREBIRD_LOCK=$T/lock isql-fb -q <<'SQL' >/dev/null
CREATE DATABASE '/var/lib/firebird/3.0/system/security3.fdb' USER 'SYSDBA';
CREATE USER SYSDBA PASSWORD 'sysdba-prueba' USING PLUGIN Srp;
COMMIT;
SQL
chown firebird:firebird /var/lib/firebird/3.0/system/security3.fdb
[[ $(getent hosts localhost | head -n 1) == ::1* ]] || fallo "localhost no es ::1 en esta prueba"

# --- start, users, status ---------------------------------------------------------------------------------
bash "$SCRIPT" start || fallo "start"
ss -ltn | grep -q "127.0.0.1:$KETROVA_FB_PUERTO " || fallo "no escucha en 127.0.0.1:$KETROVA_FB_PUERTO: $(ss -ltn)"
ss -ltn | grep -q "\[::1\]:$KETROVA_FB_PUERTO " && fallo "escucha en [::1]"
usuario=$(echo "SELECT CURRENT_USER FROM RDB\$DATABASE;" |
  isql-fb -q -u CAJERO -p cajero-prueba "127.0.0.1/$KETROVA_FB_PUERTO:/var/lib/firebird/3.0/data/ketrova-usuarios.fdb")
grep -q CAJERO <<<"$usuario" || fallo "CAJERO no entra: $usuario"
# The company databases are ISO8859_1: the server must find that character set's module in its own root.
texto=$(echo "SELECT UPPER(CAST('ñandú' AS VARCHAR(10) CHARACTER SET ISO8859_1)) FROM RDB\$DATABASE;" |
  isql-fb -q -ch UTF8 -u CAJERO -p cajero-prueba "127.0.0.1/$KETROVA_FB_PUERTO:/var/lib/firebird/3.0/data/ketrova-usuarios.fdb" 2>&1)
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

# --- a start whose server never answers ----------------------------------------------------------------------
ip link set lo down
rc=0
KETROVA_FB_ESPERA=2 bash "$SCRIPT" start 2>"$T/error" || rc=$?
[[ $rc -ne 0 ]] || fallo "start sin respuesta terminó bien"
grep -q "no responde en 127.0.0.1:$KETROVA_FB_PUERTO" "$T/error" || fallo "mensaje: $(cat "$T/error")"
[[ -z $(nuestros) ]] || fallo "un start fallido dejó procesos en marcha: $(nuestros)"
echo "fbserver.sh: bien"
