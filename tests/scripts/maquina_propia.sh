# A machine of the script test's own, sourced by the tests of scripts/: `maquina_propia "$0" "$@"` runs the test
# again inside a mount, network and process namespace (the test sees only its own processes, and whatever it leaves
# ends with it; its loopback is its own), or exits 77, skipped with the reason, where that cannot be (not root, no
# namespaces, a program missing). Inside, `firebird_propio` gives it an empty Firebird state: its own data folders,
# lock folders, SYSDBA password ("sysdba-prueba") and system security database; the machine's own server is
# neither seen nor touched. `firebird_conf_de_la_maquina FORMA` puts in place of the machine's firebird.conf, for this
# machine only, that file with its listening address as an administrator may leave it: FORMA "localhost" (the
# package's own), an address ("127.0.0.1"), or "todas" (the line removed: every address). $T is the test's temporary
# folder, removed at the end.

maquina_propia() {  # the test script, its arguments
  local script=$1
  shift
  if [[ ${KV_DENTRO_DE_MAQUINA_PROPIA:-} != 1 ]]; then
    omitida() { echo "omitida: $*"; exit 77; }
    [[ $(id -u) -eq 0 ]] || omitida "necesita root"
    local programa
    for programa in unshare ip ss isql-fb setpriv; do
      command -v "$programa" >/dev/null || omitida "falta $programa (bash scripts/install-deps.sh lo instala)"
    done
    [[ -x /usr/sbin/fbguard ]] || omitida "falta el paquete firebird3.0-server"
    local espacio=(unshare --mount --net --pid --fork --mount-proc --propagation private)
    "${espacio[@]}" true 2>/dev/null || omitida "no se pueden crear espacios de nombres"
    KV_DENTRO_DE_MAQUINA_PROPIA=1 exec "${espacio[@]}" bash "$script" "$@"
  fi
  # Nothing of the caller's test run reaches the scripts under test: they take their defaults, or what the test
  # sets.
  unset KETROVA_PRUEBAS_DIR KETROVA_FB_DIR KETROVA_FB_PUERTO KETROVA_FB_USUARIOS KETROVA_FB_SEGURIDAD \
    KETROVA_CUPS_DIR KETROVA_CUPS_COLA CUPS_SERVER KETROVA_FBSERVER
  T=$(mktemp -d)
  chmod 0755 "$T"
  ip link set lo up
}

firebird_propio() {
  mkdir -p /run/firebird3.0              # (none while the system's service is stopped)
  mount -t tmpfs tmpfs /run/firebird3.0  # the system service's own lock file lives here
  mkdir -p /tmp/firebird
  mount -t tmpfs tmpfs /tmp/firebird     # and its lock folder
  mkdir -p "$T/var/system" "$T/var/data" "$T/lock"
  chown -R firebird:firebird "$T/var"
  mount --bind "$T/var" /var/lib/firebird/3.0
  printf 'ISC_USER=sysdba\nISC_PASSWORD="sysdba-prueba"\n' >"$T/sysdba"
  mount --bind "$T/sysdba" /etc/firebird/3.0/SYSDBA.password
  FIREBIRD_LOCK=$T/lock isql-fb -q <<'SQL' >/dev/null
CREATE DATABASE '/var/lib/firebird/3.0/system/security3.fdb' USER 'SYSDBA';
CREATE USER SYSDBA PASSWORD 'sysdba-prueba' USING PLUGIN Srp;
COMMIT;
SQL
  chown firebird:firebird /var/lib/firebird/3.0/system/security3.fdb
}

firebird_conf_de_la_maquina() {  # localhost | an address | todas
  local forma=$1
  grep -Ev '^[[:space:]]*RemoteBindAddress[[:space:]]*=' /etc/firebird/3.0/firebird.conf >"$T/firebird.conf" || true
  [[ $forma == todas ]] || echo "RemoteBindAddress = $forma" >>"$T/firebird.conf"
  chmod 0644 "$T/firebird.conf"
  mount --bind "$T/firebird.conf" /etc/firebird/3.0/firebird.conf
}
