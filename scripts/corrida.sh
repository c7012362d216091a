# The folder and the servers of one run of the tests or the benchmarks; sourced by scripts/test.sh and
# scripts/bench.sh from the source folder.
#
# corrida_iniciar makes the run's folder, KETROVA_PRUEBAS_DIR (under /run/ketrova-corridas, unless the caller names
# one), and starts in it what the run needs: the SFTP test account of the run with a new password, the Firebird
# server on the first free port from 3050 on (or KETROVA_FB_PUERTO) with new passwords for its test users, and a
# print scheduler whose default queue takes every job. It exports what the tests read (KETROVA_FBSERVER,
# CUPS_SERVER...). When the script ends, whatever happened, the servers stop, the account goes and the folder with
# it. Two runs at once, in two clones or in one, have two folders and never share or stop each other's servers.
# While the run lasts its Firebird server is watched by its pids (fbserver.sh vigilar): a server that ends before
# the run does is said at that moment, with the server log's entries of then and the tests that were running, and
# again when the run ends. Needs root.

corrida_terminar() {
  if [[ -n ${CORRIDA_VIGIA:-} ]]; then
    kill -TERM "$CORRIDA_VIGIA" 2>/dev/null || true
    wait "$CORRIDA_VIGIA" 2>/dev/null || true
    CORRIDA_VIGIA=
  fi
  if [[ -s ${KETROVA_PRUEBAS_DIR:-}/servidor-detenido.txt ]]; then
    echo "corrida: el servidor Firebird de la corrida terminó antes que ella:" >&2
    sed 's/^/  /' "$KETROVA_PRUEBAS_DIR/servidor-detenido.txt" >&2
  fi
  bash "$RAIZ/scripts/fbserver.sh" stop || true
  bash "$RAIZ/scripts/cups.sh" stop || true
  bash "$RAIZ/scripts/sftp-prueba.sh" quitar || true
  if [[ ${CORRIDA_PROPIA:-0} -eq 1 ]]; then rm -rf -- "$KETROVA_PRUEBAS_DIR"; fi
}

corrida_iniciar() {
  CORRIDA_PROPIA=0
  if [[ -z ${KETROVA_PRUEBAS_DIR:-} ]]; then
    install -d -m 0755 /run/ketrova-corridas
    KETROVA_PRUEBAS_DIR=$(mktemp -d /run/ketrova-corridas/corrida.XXXXXX)
    chmod 0755 "$KETROVA_PRUEBAS_DIR"  # the server's user crosses it to its own folder
    CORRIDA_PROPIA=1
  fi
  export KETROVA_PRUEBAS_DIR
  # Armed before anything starts: a start that fails after its server came up leaves nothing running.
  trap corrida_terminar EXIT

  # Passwords of the server's test users: new for every run, known only to this run.
  export KETROVA_TEST_CLAVE_CAJERO=${KETROVA_TEST_CLAVE_CAJERO:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
  export KETROVA_TEST_CLAVE_ADMIN=${KETROVA_TEST_CLAVE_ADMIN:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
  # The SFTP tests' system account (scripts/sftp-prueba.sh): the run's own, with the run's password; each test
  # starts its own sshd on 127.0.0.1.
  local codigo
  codigo=$(printf %s "$KETROVA_PRUEBAS_DIR" | md5sum | cut -c1-8)
  export KETROVA_TEST_SFTP_USUARIO=${KETROVA_TEST_SFTP_USUARIO:-ketrova-sftp-$codigo}
  export KETROVA_TEST_CLAVE_SFTP=${KETROVA_TEST_CLAVE_SFTP:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
  bash "$RAIZ/scripts/sftp-prueba.sh" cuenta >/dev/null

  bash "$RAIZ/scripts/fbserver.sh" start
  KETROVA_FB_PUERTO=$(bash "$RAIZ/scripts/fbserver.sh" puerto)
  export KETROVA_FB_PUERTO
  export KETROVA_FBSERVER=127.0.0.1
  [[ $KETROVA_FB_PUERTO == 3050 ]] || KETROVA_FBSERVER=127.0.0.1/$KETROVA_FB_PUERTO
  # Its notices go to stderr and to the run's folder; its stdout is not the caller's, so a caller that reads this
  # shell's output to its end is not held by it.
  bash "$RAIZ/scripts/fbserver.sh" vigilar "$KETROVA_PRUEBAS_DIR/servidor-detenido.txt" </dev/null >/dev/null &
  CORRIDA_VIGIA=$!

  bash "$RAIZ/scripts/cups.sh" start
  eval "$(bash "$RAIZ/scripts/cups.sh" env)"
  export KETROVA_CUPS=1
}
