#!/usr/bin/env bash
# A CUPS scheduler of the test run, with one raw queue, the default one, that takes every job and throws it away
# (its device is /dev/null): a test that prints without reading what it printed leaves no job behind for the
# scheduler to retry. A test that reads its job makes a queue of its own towards its listener
# (tests/support/cola_cruda.h).
#
#   cups.sh start     start it (nothing happens when it already runs) and create the queue
#   cups.sh stop      stop the scheduler this script started
#   cups.sh status    exit 0 when it runs, 3 when it does not
#   cups.sh env       print the variables the tests read, as shell assignments
#
# It is a scheduler of its own, not the machine's: its configuration, spool and socket live in
# KETROVA_CUPS_DIR (default $KETROVA_PRUEBAS_DIR/cups in a test run, whose folder is its own, else
# /run/ketrova-cups), it listens only on the socket $KETROVA_CUPS_DIR/cups.sock and it never touches
# /etc/cups. Programs reach it with CUPS_SERVER set to that socket.
#
#   KETROVA_CUPS_COLA     queue name (default ketrova_prueba)
#
# start needs root (the scheduler runs its backends as user lp). The scheduler is stopped by the process
# id written at start, never by name.
set -euo pipefail

DIR=${KETROVA_CUPS_DIR:-${KETROVA_PRUEBAS_DIR:+$KETROVA_PRUEBAS_DIR/cups}}
DIR=${DIR:-/run/ketrova-cups}
COLA=${KETROVA_CUPS_COLA:-ketrova_prueba}
SOCK=$DIR/cups.sock
PID_FILE=$DIR/cupsd.pid
CUPSD=${CUPSD:-/usr/sbin/cupsd}
LPADMIN=${LPADMIN:-/usr/sbin/lpadmin}

say() { echo "cups: $*"; }
fail() { echo "cups: $*" >&2; exit 1; }

# pid of a live (not zombie) cupsd started by this script, or nothing
scheduler_pid() {
  local pid stat
  pid=$(cat "$PID_FILE" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  [[ $stat =~ ^[0-9]+\ \((.*)\)\ ([A-Z]) ]] || return 1
  [[ ${BASH_REMATCH[1]} == cupsd && ${BASH_REMATCH[2]} != Z ]] && echo "$pid"
}

answers() { CUPS_SERVER=$SOCK lpstat -r 2>/dev/null | grep -q "is running"; }

write_config() {
  install -d -m 0755 "$DIR" "$DIR/etc" "$DIR/etc/ppd" "$DIR/cache" "$DIR/state" "$DIR/log"
  install -d -m 0710 -g lp "$DIR/spool"
  install -d -m 1770 -g lp "$DIR/spool/tmp"
  cat >"$DIR/etc/cupsd.conf" <<EOF
Listen $SOCK
LogLevel warn
MaxLogSize 0
WebInterface No
Browsing No
DefaultAuthType None
DefaultEncryption Never
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat >"$DIR/etc/cups-files.conf" <<EOF
ServerRoot $DIR/etc
RequestRoot $DIR/spool
TempDir $DIR/spool/tmp
CacheDir $DIR/cache
StateDir $DIR/state
ErrorLog $DIR/log/error_log
AccessLog $DIR/log/access_log
PageLog $DIR/log/page_log
Printcap $DIR/printcap
User lp
Group lp
SystemGroup root
Sandboxing Relaxed
EOF
  chmod 0644 "$DIR/etc/cupsd.conf" "$DIR/etc/cups-files.conf"
}

start() {
  [[ $(id -u) -eq 0 ]] || fail "start necesita root"
  [[ -x $CUPSD ]] || fail "no se encontró $CUPSD (paquete cups)"
  [[ $COLA =~ ^[A-Za-z0-9_-]+$ ]] || fail "KETROVA_CUPS_COLA no es un nombre de cola válido"
  local pid i
  if pid=$(scheduler_pid); then
    say "el planificador ya está en marcha (pid $pid)"
  else
    write_config
    rm -f -- "$SOCK" "$PID_FILE"
    # foreground mode keeps the pid ours; the scheduler itself goes to the background of this shell
    (cd / && exec nohup "$CUPSD" -f -c "$DIR/etc/cupsd.conf" -s "$DIR/etc/cups-files.conf" \
      </dev/null >>"$DIR/log/cupsd.out" 2>&1) &
    echo $! >"$PID_FILE"
    for ((i = 0; i < 100; i++)); do
      answers && break
      sleep 0.1
    done
    answers || { cat "$DIR/log/error_log" >&2 2>/dev/null || true; fail "el planificador no responde en $SOCK"; }
    pid=$(scheduler_pid) || fail "el planificador no quedó en marcha"
    say "planificador en marcha en $SOCK (pid $pid)"
  fi
  CUPS_SERVER=$SOCK "$LPADMIN" -p "$COLA" -E -v "file:///dev/null" -D "Impresora de pruebas" \
    2>>"$DIR/log/cupsd.out" || fail "no se pudo crear la cola $COLA"
  CUPS_SERVER=$SOCK "$LPADMIN" -d "$COLA" 2>>"$DIR/log/cupsd.out" || true
  say "cola $COLA -> /dev/null"
}

stop() {
  local pid i
  if ! pid=$(scheduler_pid); then
    say "el planificador no está en marcha"
    rm -f -- "$PID_FILE"
    return 0
  fi
  kill -TERM "$pid"
  for ((i = 0; i < 50; i++)); do
    scheduler_pid >/dev/null || break
    sleep 0.1
  done
  if scheduler_pid >/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -f -- "$PID_FILE" "$SOCK"
  say "planificador detenido"
}

status() {
  local pid
  if pid=$(scheduler_pid); then
    say "en marcha en $SOCK (pid $pid)"
  else
    say "detenido"
    return 3
  fi
}

case ${1:-} in
  start) start ;;
  stop) stop ;;
  status) status ;;
  env)
    printf 'export CUPS_SERVER=%q\n' "$SOCK"
    printf 'export KETROVA_CUPS_COLA=%q\n' "$COLA"
    ;;
  *) echo "uso: cups.sh start|stop|status|env" >&2; exit 2 ;;
esac
