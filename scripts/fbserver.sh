#!/usr/bin/env bash
# The Firebird 3 server on 127.0.0.1:3050, for the server tests and for
# installations with several desks.
#
#   fbserver.sh start    start it (nothing happens when it already runs) and
#                        create or update the users CAJERO and ADMIN
#   fbserver.sh stop     stop the server this script started
#   fbserver.sh status   exit 0 when it runs, 3 when it does not, 4 when
#                        another server (not started here) holds the port
#   fbserver.sh puerto   the port to use: KETROVA_FB_PUERTO when set, else
#                        the port of this folder's running server, else
#                        3050 or, when another server holds it (Debian's
#                        firebird3.0 service, say), the first free one above
#   fbserver.sh vigilar [ARCHIVO]
#                        watch the running server of this folder, by the
#                        pids of its guard and server, until ended (TERM):
#                        when the server ends, say so on stderr (and append
#                        it to ARCHIVO) with the time, whether its guard
#                        started it again, the server log's entries of that
#                        moment, the kernel's word when it was killed for
#                        want of memory, and the tests of the run that were
#                        running then; a server that comes back is watched
#                        by its new pid; the watch ends with the shell
#                        that started it
#
# start needs root and the passwords of the two users in
#   KETROVA_TEST_CLAVE_CAJERO and KETROVA_TEST_CLAVE_ADMIN
# (it refuses to run without them; there is no built-in password). SYSDBA's
# password is read from /etc/firebird/3.0/SYSDBA.password; passwords never
# appear on a command line or in the output.
#
#   KETROVA_FB_PUERTO    port (default: see "puerto"; a start without it
#                        takes the first free one under a lock of the
#                        machine, so two starts at once never take the same)
#   KETROVA_FB_DIR       folder of the pid files, the lock folder, the port
#                        and the server's own configuration (default
#                        $KETROVA_PRUEBAS_DIR/firebird, else /run/ketrova-firebird)
#   KETROVA_FB_USUARIOS  database through which the users are created
#                        (default KETROVA_FB_DIR/usuarios.fdb in a test run,
#                        else /var/lib/firebird/3.0/data/ketrova-usuarios.fdb)
#   KETROVA_FB_SEGURIDAD the server's own security database, made anew at
#                        every start (default KETROVA_FB_DIR/seguridad.fdb in a
#                        test run, else
#                        /var/lib/firebird/3.0/data/ketrova-seguridad.fdb)
#   KETROVA_FB_ESPERA    seconds a start waits for the server to answer (20)
#
# A test run. scripts/test.sh (and scripts/bench.sh) give each run a folder of
# its own, KETROVA_PRUEBAS_DIR: the server's folders and databases then live
# in it, so two runs at once (two clones, a run beside a benchmark) start
# servers of their own and never use or stop each other's.
#
# Address. The server listens on 127.0.0.1 only, whatever the system's
# firebird.conf says: it runs on a Firebird root folder of its own,
# $KETROVA_FB_DIR/ketrova-raiz (FIREBIRD in the server's environment), whose
# firebird.conf is the system's with RemoteBindAddress = 127.0.0.1 and the
# port above; every other entry links to the system's root. (The system's
# "localhost" would be [::1] on a machine whose /etc/hosts lists ::1 first.)
#
# The system's service. Debian's firebird3.0 service (started when the
# package is installed on a machine with systemd) keeps the system's security
# database open: a second server on it could not create users. So this server
# has a security database of its own (SecurityDatabase in its firebird.conf,
# security.db in its databases.conf), with the system's SYSDBA password, and
# neither reads nor changes the system's users. The system's service is left
# running or stopped as it was; when it holds the port, "puerto" names another
# and start refuses the taken one.
#
# Lock folders. The server runs as user firebird with a lock folder of its
# own, $KETROVA_FB_DIR/ketrova-lock (FIREBIRD_LOCK in the server's environment
# only). Programs and tests that open databases embedded (a bare path) keep
# Firebird's default lock folder /tmp/firebird and need to set nothing, so
# neither side can leave the other a lock file it may not open. A database
# file is never opened by both: the engine locks the file itself, and the
# second opener gets "Database already opened with engine instance,
# incompatible with current". An embedded user other than root (or a member
# of the group firebird) must set FIREBIRD_LOCK to a folder of its own.
#
# Database files the server opens must be readable and writable by the user
# firebird (chown the installation's folder), and the server's path is
# "127.0.0.1:" followed by the absolute path of the file.
#
# The server is stopped by the process ids written at start (its guard
# fbguard, then the server itself), never by process names. A start whose
# server never answers stops what it started before it fails.
set -euo pipefail

HOST=127.0.0.1
RUN_DIR=${KETROVA_FB_DIR:-${KETROVA_PRUEBAS_DIR:+$KETROVA_PRUEBAS_DIR/firebird}}
RUN_DIR=${RUN_DIR:-/run/ketrova-firebird}
LOCK_DIR=$RUN_DIR/ketrova-lock
ROOT_DIR=$RUN_DIR/ketrova-raiz
PID_FILE=$RUN_DIR/ketrova-firebird.pid     # fbguard writes the server's pid here
GUARD_PID_FILE=$RUN_DIR/ketrova-fbguard.pid
PORT_FILE=$RUN_DIR/ketrova-puerto          # the port a start without KETROVA_FB_PUERTO took
PORT=${KETROVA_FB_PUERTO:-$(cat "$PORT_FILE" 2>/dev/null || echo 3050)}
# Starts that choose a port take it one at a time, machine-wide.
PORTS_LOCK=/run/lock/ketrova-fbserver-puertos.lock
if [[ -n ${KETROVA_PRUEBAS_DIR:-} && -z ${KETROVA_FB_DIR:-} ]]; then
  USERS_DB=${KETROVA_FB_USUARIOS:-$RUN_DIR/usuarios.fdb}
  SECURITY_DB=${KETROVA_FB_SEGURIDAD:-$RUN_DIR/seguridad.fdb}
else
  USERS_DB=${KETROVA_FB_USUARIOS:-/var/lib/firebird/3.0/data/ketrova-usuarios.fdb}
  SECURITY_DB=${KETROVA_FB_SEGURIDAD:-/var/lib/firebird/3.0/data/ketrova-seguridad.fdb}
fi
WAIT_SECONDS=${KETROVA_FB_ESPERA:-20}
# The server's log: Debian's build writes every server's entries, this
# folder's and any other of the machine, to one file.
FB_LOG=${KETROVA_FB_LOG:-/var/log/firebird/firebird3.0.log}
PASSWORD_FILE=/etc/firebird/3.0/SYSDBA.password
FBGUARD=${FBGUARD:-/usr/sbin/fbguard}
ISQL=${ISQL:-isql-fb}

say() { echo "fbserver: $*"; }
fail() { echo "fbserver: $*" >&2; exit 1; }

# A connection that neither succeeds nor fails (packets dropped) counts as
# closed after a second; on loopback an answer takes milliseconds.
port_open() { timeout 1 bash -c 'exec 3<>"/dev/tcp/$0/$1"' "$HOST" "${1:-$PORT}" 2>/dev/null; }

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

# The guard of the server: the one this script recorded, else (a server
# started by an older version of this script) the server's parent.
guard_pid() {
  local pid
  pid=$(cat "$GUARD_PID_FILE" 2>/dev/null) || pid=
  if live_pid "$pid" fbguard; then echo "$pid"; return 0; fi
  pid=$(server_pid) || return 1
  pid=$(parent_pid "$pid")
  live_pid "$pid" fbguard && echo "$pid"
}

# Servers the guard started, alive now.
guard_children() {
  local guard=$1 stat
  for stat in /proc/[0-9]*/stat; do
    stat=$(cat "$stat" 2>/dev/null) || continue
    [[ $stat =~ ^([0-9]+)\ \(firebird\)\ [A-Z]\ ([0-9]+) ]] || continue
    [[ ${BASH_REMATCH[2]} == "$guard" ]] && echo "${BASH_REMATCH[1]}"
  done
}

# The folder whose firebird.msg, plugins and configuration the system's
# server uses.
system_root() {
  local d
  for d in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird; do
    [[ -f $d/firebird.msg ]] && { echo "$d"; return 0; }
  done
  return 1
}

write_root() {
  local system entry name
  system=$(system_root) || fail "no se encontró la carpeta raíz de Firebird (paquete firebird3.0-server-core)"
  rm -rf -- "$ROOT_DIR"
  install -d -o root -g firebird -m 0750 "$ROOT_DIR"
  for entry in "$system"/*; do
    name=${entry##*/}
    [[ $name == firebird.conf || $name == databases.conf || $name == intl ]] && continue
    ln -s "$(readlink -f "$entry")" "$ROOT_DIR/$name"
  done
  # The character sets' module is registered under its real path while the
  # character sets name it under $(root)/intl: through a link the two differ
  # and every character set but the built-in ones is "not installed". So the
  # intl folder holds real copies.
  install -d -o root -g firebird -m 0750 "$ROOT_DIR/intl"
  for entry in "$system"/intl/*; do
    install -o root -g firebird -m 0640 "$(readlink -f "$entry")" "$ROOT_DIR/intl/${entry##*/}"
  done
  {
    grep -Ev '^[[:space:]]*(RemoteBindAddress|RemoteServicePort|RemoteServiceName)[[:space:]]*=' \
      "$system/firebird.conf" || true
    echo
    echo "# The test server of scripts/fbserver.sh: loopback over IPv4 only."
    echo "RemoteBindAddress = $HOST"
    echo "RemoteServicePort = $PORT"
    echo "SecurityDatabase = $SECURITY_DB"
  } >"$ROOT_DIR/firebird.conf"
  sed -E "s|^([[:space:]]*security\.db[[:space:]]*=).*|\1 $SECURITY_DB|" "$system/databases.conf" \
    >"$ROOT_DIR/databases.conf"
  chown root:firebird "$ROOT_DIR/firebird.conf" "$ROOT_DIR/databases.conf"
  chmod 0640 "$ROOT_DIR/firebird.conf" "$ROOT_DIR/databases.conf"
}

# The server's own security database, made anew with SYSDBA alone, through
# the embedded engine on the server's root (so its SecurityDatabase is the
# one being made) and lock folder; the server is not running yet.
write_security_db() {
  rm -f -- "$SECURITY_DB"
  local out rc=0
  out=$(cd / && FIREBIRD="$ROOT_DIR" FIREBIRD_LOCK="$LOCK_DIR" "$ISQL" -q -bail 2>&1 <<EOF
CREATE DATABASE '$SECURITY_DB' USER 'SYSDBA';
CREATE USER SYSDBA PASSWORD $(sql_quote "$SYSDBA_PASSWORD") USING PLUGIN Srp;
COMMIT;
EOF
  ) || rc=$?
  if [[ $rc -ne 0 ]] || grep -q 'Statement failed' <<<"$out"; then
    echo "$out" >&2
    rm -f -- "$SECURITY_DB"
    return 1
  fi
  chown firebird:firebird "$SECURITY_DB"
  chmod 0660 "$SECURITY_DB"
}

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
  [[ -n ${1:-} ]] && args=("$HOST/$PORT:$1")
  out=$(ISC_USER=SYSDBA ISC_PASSWORD=$SYSDBA_PASSWORD "$ISQL" -q -bail "${args[@]}" 2>&1) || rc=$?
  if [[ $rc -ne 0 ]] || grep -q 'Statement failed' <<<"$out"; then
    echo "$out" >&2
    return 1
  fi
}

sql_quote() { local s=${1//\'/\'\'}; printf "'%s'" "$s"; }

# Stops a guard and its server: the guard stops its server and does not
# restart it on TERM; whatever is left after the grace period (15 s unless
# given) is killed.
stop_processes() {
  local guard=$1 server=$2 grace=${3:-15} i pids
  pids=$(if [[ -n $guard ]]; then guard_children "$guard"; fi; echo "$server")
  if [[ -n $guard ]] && live_pid "$guard" fbguard; then
    kill -TERM "$guard" 2>/dev/null || true
  elif [[ -n $server ]]; then
    kill -TERM "$server" 2>/dev/null || true
  fi
  for ((i = 0; i < grace * 5; i++)); do
    local vivo=0 pid
    for pid in $pids; do live_pid "$pid" firebird && vivo=1; done
    [[ -n $guard ]] && live_pid "$guard" fbguard && vivo=1
    [[ $vivo -eq 0 ]] && break
    sleep 0.2
  done
  if [[ -n $guard ]] && live_pid "$guard" fbguard; then kill -KILL "$guard" 2>/dev/null || true; fi
  for pid in $pids; do
    if live_pid "$pid" firebird; then kill -KILL "$pid" 2>/dev/null || true; fi
  done
  rm -f -- "$PID_FILE" "$GUARD_PID_FILE" "$PORT_FILE"
}

start() {
  [[ $(id -u) -eq 0 ]] || fail "start necesita root"
  [[ -n ${KETROVA_TEST_CLAVE_CAJERO:-} && -n ${KETROVA_TEST_CLAVE_ADMIN:-} ]] ||
    fail "defina KETROVA_TEST_CLAVE_CAJERO y KETROVA_TEST_CLAVE_ADMIN"
  [[ $PORT =~ ^[0-9]+$ ]] || fail "KETROVA_FB_PUERTO no es un número"
  [[ $WAIT_SECONDS =~ ^[0-9]+$ ]] || fail "KETROVA_FB_ESPERA no es un número de segundos"
  [[ -x $FBGUARD ]] || fail "no se encontró $FBGUARD (paquete firebird3.0-server)"
  command -v "$ISQL" >/dev/null || fail "no se encontró $ISQL"
  SYSDBA_PASSWORD=$(sysdba_password)

  local pid guard started=0
  if pid=$(server_pid); then
    say "el servidor ya está en marcha (pid $pid)"
  else
    if [[ -z ${KETROVA_FB_PUERTO:-} ]]; then
      # No port asked for: the first free one, held by this start (the lock) until its server listens on it.
      exec 8>"$PORTS_LOCK"
      flock 8
      PORT=$(primer_libre)
    elif port_open; then
      fail "otro servidor, que este script no inició, atiende $HOST:$PORT (¿el servicio firebird3.0 del sistema?); elija otro puerto con KETROVA_FB_PUERTO"
    fi
    install -d -o firebird -g firebird -m 0770 "$RUN_DIR" "$LOCK_DIR"
    # The guardian keeps its lock file in /run/firebird3.0, which the system service's unit makes only while that
    # service runs: a machine whose firebird3.0 service is stopped or disabled has none.
    [[ -d /run/firebird3.0 ]] || install -d -o firebird -g firebird -m 0770 /run/firebird3.0
    write_root
    write_security_db || fail "no se pudo crear la base de seguridad $SECURITY_DB"
    rm -f -- "$PID_FILE" "$GUARD_PID_FILE"
    # The guard runs in the foreground of a session of its own, so its pid is
    # the one recorded here (setsid, setpriv and env replace themselves by
    # it), with an environment of its own: nothing of this shell's, such as
    # the users' passwords, reaches the server.
    (cd / && exec setsid setpriv --reuid=firebird --regid=firebird --init-groups \
      env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/var/lib/firebird USER=firebird LOGNAME=firebird \
      FIREBIRD="$ROOT_DIR" FIREBIRD_LOCK="$LOCK_DIR" \
      "$FBGUARD" -forever -pidfile "$PID_FILE" </dev/null >/dev/null 2>&1 8>&-) &
    guard=$!
    echo "$guard" >"$GUARD_PID_FILE"
    local hasta=$((SECONDS + WAIT_SECONDS)) answered=0
    while ((SECONDS < hasta)); do
      if port_open; then answered=1; break; fi
      sleep 0.2
    done
    if [[ $answered -eq 0 ]] || ! pid=$(server_pid); then
      # a server that never answered holds nothing worth a long wait
      stop_processes "$guard" "$(cat "$PID_FILE" 2>/dev/null || true)" 2
      fail "el servidor no responde en $HOST:$PORT; se detuvo lo que se había iniciado (vea /var/log/firebird)"
    fi
    started=1
    echo "$PORT" >"$PORT_FILE"
    exec 8>&-
    say "servidor en marcha en $HOST:$PORT (pid $pid)"
  fi

  # A server this start brought up is stopped again when the users cannot be
  # made: nothing is left listening by a failed start.
  users_failed() {
    if [[ $started -eq 1 ]]; then
      stop_processes "$guard" "$(cat "$PID_FILE" 2>/dev/null || true)"
      fail "$1; se detuvo el servidor que se había iniciado"
    fi
    fail "$1"
  }
  # Users are created through any database of the server; this one exists
  # only for that.
  if [[ ! -e $USERS_DB ]]; then
    sysdba_isql "" <<<"CREATE DATABASE '$HOST/$PORT:$USERS_DB' DEFAULT CHARACTER SET ISO8859_1;" ||
      users_failed "no se pudo crear $USERS_DB"
  fi
  sysdba_isql "$USERS_DB" <<EOF || users_failed "no se pudieron crear los usuarios"
CREATE OR ALTER USER CAJERO PASSWORD $(sql_quote "$KETROVA_TEST_CLAVE_CAJERO");
CREATE OR ALTER USER "ADMIN" PASSWORD $(sql_quote "$KETROVA_TEST_CLAVE_ADMIN");
COMMIT;
EOF
  say "usuarios CAJERO y ADMIN al día"
}

# The first port from 3050 on that nothing answers on.
primer_libre() {
  local p
  for ((p = 3050; p < 3100; p++)); do
    port_open "$p" || { echo "$p"; return 0; }
  done
  fail "no hay un puerto libre en $HOST entre 3050 y 3099"
}

# The port a start should use (see "puerto" above).
puerto() {
  if [[ -n ${KETROVA_FB_PUERTO:-} ]] || server_pid >/dev/null; then
    echo "$PORT"
    return 0
  fi
  primer_libre
}

stop() {
  local pid guard
  if ! pid=$(server_pid); then
    if guard=$(guard_pid); then
      # a guard whose server never came up, or keeps restarting
      stop_processes "$guard" ""
      say "servidor detenido"
      return 0
    fi
    if port_open; then
      fail "$HOST:$PORT lo atiende un servidor que este script no inició; no se detiene"
    fi
    say "el servidor no está en marcha"
    rm -f -- "$PID_FILE" "$GUARD_PID_FILE"
    return 0
  fi
  guard=$(guard_pid) || guard=
  stop_processes "$guard" "$pid"
  say "servidor detenido"
}

status() {
  local pid
  if pid=$(server_pid); then
    say "en marcha en $HOST:$PORT (pid $pid)"
  elif port_open; then
    say "$HOST:$PORT lo atiende un servidor que este script no inició"
    return 4
  else
    say "detenido"
    return 3
  fi
}

# The tests of the run that are running now: the processes whose environment
# names this run's folder, as a test name ("Suite.Case" of a GoogleTest
# program, the script of a script test).
running_tests() {
  local dir=${KETROVA_PRUEBAS_DIR:-} environ cmd arg
  [[ -n $dir ]] || return 0
  for environ in /proc/[0-9]*/environ; do
    grep -qzxF "KETROVA_PRUEBAS_DIR=$dir" "$environ" 2>/dev/null || continue
    cmd=$(tr '\0' '\n' <"${environ%/environ}/cmdline" 2>/dev/null) || continue
    while IFS= read -r arg; do
      case $arg in
        --gtest_filter=*) echo "${arg#--gtest_filter=}"; break ;;
        */tests/scripts/*_test.sh) echo "${arg##*/}"; break ;;
      esac
    done <<<"$cmd"
  done | sort -u
}

# Says, on stderr and in the watch's file, that the watched server ended.
report_end() {  # server pid, guard pid, time, log offset from before the end, watch file
  local server=$1 guard=$2 hora=$3 desde=$4 archivo=$5 nuevo="" i tests kernel
  # A guard that is alive starts the server again within a moment (10 s at most).
  for ((i = 0; i < 50; i++)); do
    nuevo=$(server_pid) && [[ $nuevo != "$server" ]] && break
    nuevo=""
    live_pid "$guard" fbguard || break
    sleep 0.2
  done
  tests=$(running_tests)
  kernel=$(dmesg 2>/dev/null | grep -E "Killed process ($server|$guard) |oom-kill.*pid=($server|$guard)[^0-9]" || true)
  {
    if [[ -n $nuevo ]]; then
      say "el servidor de esta corrida en $HOST:$PORT (pid $server) terminó a las $hora; su guardián (pid $guard)" \
        "lo inició de nuevo (pid $nuevo): las conexiones abiertas se perdieron"
    elif live_pid "$guard" fbguard; then
      say "el servidor de esta corrida en $HOST:$PORT (pid $server) terminó a las $hora; su guardián (pid $guard)" \
        "sigue en marcha sin servidor"
    else
      say "el servidor de esta corrida en $HOST:$PORT (pid $server) y su guardián (pid $guard) terminaron a las" \
        "$hora; las pruebas que siguen no tienen servidor"
    fi
    if [[ -n $kernel ]]; then
      say "el núcleo lo terminó por falta de memoria:"
      sed 's/^/  /' <<<"$kernel"
    fi
    if [[ -r $FB_LOG ]]; then
      local entradas
      entradas=$(tail -c +"$((desde + 1))" "$FB_LOG" | tail -n 60 | grep -v '^[[:space:]]*$' || true)
      if [[ -n $entradas ]]; then
        say "$FB_LOG en ese momento (lo comparten todos los servidores de la máquina):"
        sed 's/^/  /' <<<"$entradas"
      else
        say "$FB_LOG no tiene entradas de ese momento"
      fi
    else
      say "no se pudo leer $FB_LOG"
    fi
    if [[ -n $tests ]]; then
      say "pruebas de la corrida en curso entonces:"
      sed 's/^/  /' <<<"$tests"
    else
      say "ninguna prueba de la corrida estaba en curso entonces"
    fi
  } | tee -a "${archivo:-/dev/null}" >&2
  [[ -n $nuevo ]] && echo "$nuevo"
}

vigilar() {
  local archivo=${1:-} server guard hora tamano padre=$PPID
  server=$(server_pid) || fail "vigilar: el servidor no está en marcha"
  guard=$(guard_pid) || guard=
  # The log's size at each of the last ten seconds: an end is told with the entries written since.
  local -a tamanos=()
  trap 'exit 0' TERM INT
  # It ends with the shell that started it, should that one end without ending it.
  while [[ -d /proc/$padre ]]; do
    tamano=$(stat -c %s "$FB_LOG" 2>/dev/null) || tamano=0
    tamanos+=("$tamano")
    ((${#tamanos[@]} <= 10)) || tamanos=("${tamanos[@]:1}")
    if ! live_pid "$server" firebird; then
      hora=$(date +%T)
      server=$(report_end "$server" "$guard" "$hora" "${tamanos[0]}" "$archivo") || server=""
      [[ -n $server ]] || exit 0
      tamanos=()
    fi
    sleep 1 &
    wait $! || true
  done
}

case ${1:-} in
  start) start ;;
  stop) stop ;;
  status) status ;;
  puerto) puerto ;;
  vigilar) vigilar "${2:-}" ;;
  *) echo "uso: fbserver.sh start|stop|status|puerto|vigilar [ARCHIVO]" >&2; exit 2 ;;
esac
