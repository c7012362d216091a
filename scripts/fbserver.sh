#!/usr/bin/env bash
# The Firebird 3 server on 127.0.0.1:3050, for the server tests and for
# installations with several desks.
#
#   fbserver.sh start    start it (nothing happens when it already runs) and
#                        create or update the users CAJERO and ADMIN
#   fbserver.sh stop     stop the server this script started
#   fbserver.sh status   exit 0 when it runs, 3 when it does not
#
# start needs root and the passwords of the two users in
#   KETROVA_TEST_CLAVE_CAJERO and KETROVA_TEST_CLAVE_ADMIN
# (it refuses to run without them; there is no built-in password). SYSDBA's
# password is read from /etc/firebird/3.0/SYSDBA.password; passwords never
# appear on a command line or in the output.
#
# Lock folders. The server runs as user firebird with a lock folder of its
# own, /run/firebird3.0/ketrova-lock (FIREBIRD_LOCK in the server's
# environment only). Programs and tests that open databases embedded (a bare
# path) keep Firebird's default lock folder /tmp/firebird and need to set
# nothing, so neither side can leave the other a lock file it may not open.
# A database file is never opened by both: the engine locks the file itself,
# and the second opener gets "Database already opened with engine instance,
# incompatible with current". An embedded user other than root (or a member
# of the group firebird) must set FIREBIRD_LOCK to a folder of its own.
#
# Database files the server opens must be readable and writable by the user
# firebird (chown the installation's folder), and the server's path is
# "127.0.0.1:" followed by the absolute path of the file.
#
# The server is stopped by the process ids it wrote at start (fbguard, then
# the server itself), never by process names.
set -euo pipefail

HOST=127.0.0.1
PORT=3050
RUN_DIR=/run/firebird3.0
LOCK_DIR=$RUN_DIR/ketrova-lock
PID_FILE=$RUN_DIR/ketrova-firebird.pid   # fbguard writes the server's pid here
USERS_DB=/var/lib/firebird/3.0/data/ketrova-usuarios.fdb
PASSWORD_FILE=/etc/firebird/3.0/SYSDBA.password
FBGUARD=${FBGUARD:-/usr/sbin/fbguard}
ISQL=${ISQL:-isql-fb}

say() { echo "fbserver: $*"; }
fail() { echo "fbserver: $*" >&2; exit 1; }

port_open() { (exec 3<>"/dev/tcp/$HOST/$PORT") 2>/dev/null; }

# pid of a live (not zombie) process with the given command name, or nothing
live_pid() {
  local pid=$1 name=$2 stat
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  # field 2 is "(comm)", field 3 the state
  [[ $stat =~ ^[0-9]+\ \((.*)\)\ ([A-Z]) ]] || return 1
  [[ ${BASH_REMATCH[1]} == "$name" && ${BASH_REMATCH[2]} != Z ]]
}

server_pid() {
  local pid
  pid=$(cat "$PID_FILE" 2>/dev/null) || return 1
  live_pid "$pid" firebird && echo "$pid"
}

parent_pid() { awk '{print $4}' "/proc/$1/stat" 2>/dev/null; }

sysdba_password() {
  [[ -r $PASSWORD_FILE ]] || fail "no se puede leer $PASSWORD_FILE"
  local value
  value=$(sed -n 's/^ISC_PASSWORD=//p' "$PASSWORD_FILE" | tail -n 1)
  value=${value%\"}; value=${value#\"}
  value=${value%\'}; value=${value#\'}
  [[ -n $value ]] || fail "$PASSWORD_FILE no trae ISC_PASSWORD"
  printf '%s' "$value"
}

# Runs SQL read from stdin as SYSDBA, on a database of the server when one
# is named.
sysdba_isql() {
  local args=() out rc=0
  [[ -n ${1:-} ]] && args=("$HOST:$1")
  out=$(ISC_USER=SYSDBA ISC_PASSWORD=$SYSDBA_PASSWORD "$ISQL" -q -bail "${args[@]}" 2>&1) || rc=$?
  if [[ $rc -ne 0 ]] || grep -q 'Statement failed' <<<"$out"; then
    echo "$out" >&2
    return 1
  fi
}

sql_quote() { local s=${1//\'/\'\'}; printf "'%s'" "$s"; }

start() {
  [[ $(id -u) -eq 0 ]] || fail "start necesita root"
  [[ -n ${KETROVA_TEST_CLAVE_CAJERO:-} && -n ${KETROVA_TEST_CLAVE_ADMIN:-} ]] ||
    fail "defina KETROVA_TEST_CLAVE_CAJERO y KETROVA_TEST_CLAVE_ADMIN"
  [[ -x $FBGUARD ]] || fail "no se encontró $FBGUARD (paquete firebird3.0-server)"
  command -v "$ISQL" >/dev/null || fail "no se encontró $ISQL"
  SYSDBA_PASSWORD=$(sysdba_password)

  local pid
  if pid=$(server_pid); then
    say "el servidor ya está en marcha (pid $pid)"
  elif port_open; then
    say "otro proceso atiende $HOST:$PORT; se usa tal como está"
  else
    install -d -o firebird -g firebird -m 0770 "$RUN_DIR" "$LOCK_DIR"
    rm -f -- "$PID_FILE"
    (cd / && runuser -u firebird -- env FIREBIRD_LOCK="$LOCK_DIR" \
      "$FBGUARD" -daemon -forever -pidfile "$PID_FILE")
    local i
    for ((i = 0; i < 100; i++)); do
      port_open && break
      sleep 0.2
    done
    port_open || fail "el servidor no responde en $HOST:$PORT"
    pid=$(server_pid) || fail "el servidor no dejó su pid en $PID_FILE"
    say "servidor en marcha en $HOST:$PORT (pid $pid)"
  fi

  # Users are created through any database of the server; this one exists
  # only for that.
  if [[ ! -e $USERS_DB ]]; then
    sysdba_isql "" <<<"CREATE DATABASE '$HOST:$USERS_DB' DEFAULT CHARACTER SET ISO8859_1;" ||
      fail "no se pudo crear $USERS_DB"
  fi
  sysdba_isql "$USERS_DB" <<EOF || fail "no se pudieron crear los usuarios"
CREATE OR ALTER USER CAJERO PASSWORD $(sql_quote "$KETROVA_TEST_CLAVE_CAJERO");
CREATE OR ALTER USER "ADMIN" PASSWORD $(sql_quote "$KETROVA_TEST_CLAVE_ADMIN");
COMMIT;
EOF
  say "usuarios CAJERO y ADMIN al día"
}

stop() {
  local pid guard i
  if ! pid=$(server_pid); then
    if port_open; then
      fail "$HOST:$PORT lo atiende un servidor que este script no inició; no se detiene"
    fi
    say "el servidor no está en marcha"
    rm -f -- "$PID_FILE"
    return 0
  fi
  guard=$(parent_pid "$pid")
  if live_pid "$guard" fbguard; then
    # the guard stops its server and does not restart it
    kill -TERM "$guard"
  else
    kill -TERM "$pid"
  fi
  for ((i = 0; i < 75; i++)); do
    live_pid "$pid" firebird || break
    sleep 0.2
  done
  if live_pid "$pid" firebird; then
    kill -KILL "$pid" 2>/dev/null || true
    if live_pid "$guard" fbguard; then kill -KILL "$guard" 2>/dev/null || true; fi
  fi
  rm -f -- "$PID_FILE"
  say "servidor detenido"
}

status() {
  local pid
  if pid=$(server_pid); then
    say "en marcha en $HOST:$PORT (pid $pid)"
  elif port_open; then
    say "$HOST:$PORT lo atiende un servidor que este script no inició"
  else
    say "detenido"
    return 3
  fi
}

case ${1:-} in
  start) start ;;
  stop) stop ;;
  status) status ;;
  *) echo "uso: fbserver.sh start|stop|status" >&2; exit 2 ;;
esac
