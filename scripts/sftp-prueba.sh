#!/usr/bin/env bash
# The SFTP peer of the tests: OpenSSH's sshd (Debian's openssh-server) on 127.0.0.1 with a throw-away host key,
# password log-in for one dedicated test account and SFTP only, into a private folder.
#
#   sftp-prueba.sh cuenta              make sure the run's test account exists and has the run's password
#                                      (scripts/corrida.sh, at the start of a run)
#   sftp-prueba.sh quitar              remove the run's account and its password file
#   sftp-prueba.sh servidor DIR PUERTO write a new host key and the configuration into DIR, make the private
#                                      folder DIR/bandeja, then run sshd in the foreground on 127.0.0.1:PUERTO
#                                      (logs on stderr; it ends when it is sent SIGTERM)
#
# Password log-in checks a real system account, so a test run needs one: its own, "ketrova-sftp-" and a code of the
# run (KETROVA_TEST_SFTP_USUARIO), a system user without home whose shell is nologin, with the run's password
# (KETROVA_TEST_CLAVE_SFTP), both set by scripts/corrida.sh; its password file sftp-clave (readable by root only) is
# kept in the run's folder KETROVA_PRUEBAS_DIR. Two runs at once never change each other's password, and nothing
# outside a run makes or changes an account: a test program run by itself skips its SFTP tests. The account names
# its run's folder in its comment and goes with "quitar" at the end of the run (an account whose folder is gone,
# after a run that was killed or a reboot, goes at the next "cuenta"). The machine's own sshd, when there is one,
# refuses every such account (a drop-in in /etc/ssh/sshd_config.d): they exist for the private peer only, which
# reads its own configuration and nothing of /etc/ssh. Every step is idempotent and runs under one lock. Needs
# root.
set -euo pipefail

USUARIO=${KETROVA_TEST_SFTP_USUARIO:-}
RUN=${KETROVA_PRUEBAS_DIR:-}
SSHD=/usr/sbin/sshd
DROPIN=/etc/ssh/sshd_config.d/ketrova-pruebas.conf

fail() { echo "sftp-prueba: $*" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || fail "hace falta root (la cuenta de prueba es una cuenta del sistema)"
[[ -x $SSHD ]] || fail "falta $SSHD: bash scripts/install-deps.sh instala openssh-server"
[[ -n $RUN && -n $USUARIO ]] ||
  fail "la cuenta SFTP de prueba es de una corrida (scripts/corrida.sh: KETROVA_PRUEBAS_DIR, KETROVA_TEST_SFTP_USUARIO)"
[[ $USUARIO =~ ^ketrova-sftp-[a-z0-9]{1,18}$ ]] || fail "nombre de cuenta de prueba no válido: $USUARIO"

cuenta() {
  [[ -d $RUN ]] || install -d -m 0700 "$RUN"
  exec 9>"$RUN/sftp.lock"
  flock 9
  local clave_archivo=$RUN/sftp-clave clave nueva=0
  [[ -n ${KETROVA_TEST_CLAVE_SFTP:-} ]] || fail "falta la clave SFTP de la corrida (KETROVA_TEST_CLAVE_SFTP)"
  clave=$KETROVA_TEST_CLAVE_SFTP
  # The machine's own sshd never lets a test account in (not even for port forwarding): written before the account
  # exists.
  if [[ -d /etc/ssh/sshd_config.d ]]; then
    grep -qsxF "DenyUsers ketrova-sftp ketrova-sftp-*" "$DROPIN" ||
      printf '# The Ketrova tests'"'"' SFTP accounts: for their private sshd only.\nDenyUsers ketrova-sftp ketrova-sftp-*\n' \
        >>"$DROPIN"
  fi
  quitar_huerfanas
  if ! id -u "$USUARIO" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin --comment "$RUN" "$USUARIO"
    nueva=1
  fi
  if [[ $nueva == 1 || ! -s $clave_archivo || $(cat "$clave_archivo") != "$clave" ]]; then
    (umask 077 && printf '%s' "$clave" >"$clave_archivo.tmp" && mv "$clave_archivo.tmp" "$clave_archivo")
    printf '%s:%s\n' "$USUARIO" "$clave" | chpasswd
  fi
}

# Accounts of runs whose folder is gone.
quitar_huerfanas() {
  local nombre comentario
  while IFS=: read -r nombre _ _ _ comentario _; do
    [[ $nombre == ketrova-sftp-* && $nombre != "$USUARIO" && $comentario == /* && ! -d $comentario ]] || continue
    userdel "$nombre" 2>/dev/null || true
  done </etc/passwd
}

# A run's own account (named for the run, its folder in the comment) and its password file.
quitar() {
  if [[ $(getent passwd "$USUARIO" | cut -d: -f5) == "$RUN" ]]; then
    userdel "$USUARIO" 2>/dev/null || true
  fi
  rm -f -- "$RUN/sftp-clave" "$RUN/sftp-clave.tmp" "$RUN/sftp.lock"
}

servidor() {
  local dir=$1 puerto=$2
  [[ -d $dir && $puerto =~ ^[0-9]+$ ]] || fail "uso: sftp-prueba.sh servidor DIR PUERTO"
  id -u "$USUARIO" >/dev/null 2>&1 || fail "falta la cuenta $USUARIO: sftp-prueba.sh cuenta"
  # The private folder: the account may write there and nowhere else; the folder above is only crossed.
  chmod 0711 "$dir"
  install -d -m 0700 -o "$USUARIO" "$dir/bandeja"
  rm -f "$dir/llave" "$dir/llave.pub"
  ssh-keygen -q -t ed25519 -N '' -C ketrova-prueba -f "$dir/llave"
  install -d -m 0755 /run/sshd  # sshd's privilege-separation folder
  cat >"$dir/sshd_config" <<EOF
ListenAddress 127.0.0.1:$puerto
HostKey $dir/llave
PidFile none
UsePAM no
StrictModes no
PermitRootLogin no
AllowUsers $USUARIO
PasswordAuthentication yes
PermitEmptyPasswords no
PubkeyAuthentication no
KbdInteractiveAuthentication no
AuthorizedKeysFile none
HostbasedAuthentication no
AllowTcpForwarding no
AllowAgentForwarding no
X11Forwarding no
PermitTunnel no
PermitUserRC no
MaxAuthTries 2
LoginGraceTime 20
Subsystem sftp internal-sftp
ForceCommand internal-sftp
LogLevel INFO
EOF
  exec "$SSHD" -D -e -f "$dir/sshd_config"
}

case ${1:-} in
  cuenta) cuenta ;;
  quitar) quitar ;;
  servidor) servidor "${2:-}" "${3:-}" ;;
  *) fail "uso: sftp-prueba.sh cuenta | quitar | servidor DIR PUERTO" ;;
esac
