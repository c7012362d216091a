#!/usr/bin/env bash
# The SFTP peer of the tests: OpenSSH's sshd (Debian's openssh-server) on 127.0.0.1 with a throw-away host key,
# password log-in for one dedicated test account and SFTP only, into a private folder.
#
#   sftp-prueba.sh cuenta              make sure the test account exists and has the test password; prints the
#                                      password (for the test fixture that runs it, never shown in a log)
#   sftp-prueba.sh servidor DIR PUERTO write a new host key and the configuration into DIR, make the private
#                                      folder DIR/bandeja, then run sshd in the foreground on 127.0.0.1:PUERTO
#                                      (logs on stderr; it ends when it is sent SIGTERM)
#
# Password log-in checks a real system account, so the tests need one: "ketrova-sftp" (KETROVA_TEST_SFTP_USUARIO),
# a system user without home, whose shell is nologin. Its password is KETROVA_TEST_CLAVE_SFTP when the test
# command set one (scripts/test.sh makes a new one for every run), else one made once per boot and kept in
# /run/ketrova-pruebas/sftp-clave (tmpfs, readable by root only). The machine's own sshd, when there is one,
# refuses the account (a drop-in in /etc/ssh/sshd_config.d): it exists for the private peer only, which reads
# its own configuration and nothing of /etc/ssh. Every step is idempotent and runs under one lock, so test
# processes that start at the same time agree on the password. Needs root.
set -euo pipefail

USUARIO=${KETROVA_TEST_SFTP_USUARIO:-ketrova-sftp}
RUN=/run/ketrova-pruebas
SSHD=/usr/sbin/sshd

fail() { echo "sftp-prueba: $*" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || fail "hace falta root (la cuenta de prueba es una cuenta del sistema)"
[[ -x $SSHD ]] || fail "falta $SSHD: bash scripts/install-deps.sh instala openssh-server"
[[ $USUARIO =~ ^[a-z][a-z0-9-]{0,30}$ ]] || fail "nombre de cuenta de prueba no válido: $USUARIO"

cuenta() {
  install -d -m 0700 "$RUN"
  exec 9>"$RUN/sftp.lock"
  flock 9
  local clave_archivo=$RUN/sftp-clave clave nueva=0
  if [[ -n ${KETROVA_TEST_CLAVE_SFTP:-} ]]; then
    clave=$KETROVA_TEST_CLAVE_SFTP
  elif [[ -s $clave_archivo ]]; then
    clave=$(cat "$clave_archivo")
  else
    clave=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  fi
  if ! id -u "$USUARIO" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$USUARIO"
    nueva=1
  fi
  # The machine's own sshd never lets the account in (not even for port forwarding).
  if [[ -d /etc/ssh/sshd_config.d ]] && ! grep -qs "DenyUsers $USUARIO" /etc/ssh/sshd_config.d/ketrova-pruebas.conf; then
    printf '# The Ketrova tests'"'"' SFTP account: for their private sshd only.\nDenyUsers %s\n' "$USUARIO" \
      >/etc/ssh/sshd_config.d/ketrova-pruebas.conf
  fi
  if [[ $nueva == 1 || ! -s $clave_archivo || $(cat "$clave_archivo") != "$clave" ]]; then
    (umask 077 && printf '%s' "$clave" >"$clave_archivo.tmp" && mv "$clave_archivo.tmp" "$clave_archivo")
    printf '%s:%s\n' "$USUARIO" "$clave" | chpasswd
  fi
  printf '%s\n' "$clave"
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
  servidor) servidor "${2:-}" "${3:-}" ;;
  *) fail "uso: sftp-prueba.sh cuenta | servidor DIR PUERTO" ;;
esac
