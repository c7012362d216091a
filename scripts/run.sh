#!/usr/bin/env bash
# Builds the program and starts it on the embedded demo installation (created on first run). A print scheduler
# it starts for the demo stops when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
# The program opens windows: without a graphical session say so before building anything, as the program does. A
# display named is one that answers: an X display on its socket (/tmp/.X11-unix/X<n>, or TCP port 6000+<n> of its
# host; xdpyinfo, where installed, asks it), a Wayland one by its socket in XDG_RUNTIME_DIR. A platform chosen in
# QT_QPA_PLATFORM is Qt's to check.
pantalla_alcanzable() {
  [[ -n ${QT_QPA_PLATFORM:-} ]] && return 0
  if [[ -n ${WAYLAND_DISPLAY:-} ]]; then
    local w=$WAYLAND_DISPLAY
    [[ $w == /* ]] || w=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$w
    [[ -S $w ]] && return 0
  fi
  [[ -n ${DISPLAY:-} ]] || return 1
  if command -v xdpyinfo >/dev/null 2>&1; then
    timeout 5 xdpyinfo >/dev/null 2>&1
    return
  fi
  local anfitrion=${DISPLAY%%:*} numero=${DISPLAY#*:}
  numero=${numero%%.*}
  [[ $numero =~ ^[0-9]+$ ]] || return 1
  if [[ -z $anfitrion || $anfitrion == unix ]]; then
    [[ -S /tmp/.X11-unix/X$numero ]]
  else
    timeout 5 bash -c 'exec 3<>"/dev/tcp/$1/$2"' _ "$anfitrion" "$((6000 + numero))" 2>/dev/null
  fi
}
if ! pantalla_alcanzable; then
  echo "Ketrova necesita una sesión gráfica para abrir sus ventanas y no encontró ninguna: inícielo desde el" \
    "escritorio, o indique la pantalla en la variable DISPLAY." >&2
  exit 1
fi
bash scripts/build.sh ketrova kv_templates
DEMO=${KETROVA_DEMO:-$HOME/.local/share/ketrova/demo}
# The embedded engine's lock files live with the installation, so any local account can run it (the
# system's /tmp/firebird belongs to the server's group) and every process on it shares the same locks.
mkdir -p "$DEMO/.bloqueos"
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$DEMO/.bloqueos}
bash scripts/make-demo.sh "$DEMO" "$PWD/build/db"
export KETROVA_DIRECTORIO="$DEMO"
# Printing needs a print queue. A machine without one gets a scheduler of this run's own with one queue, the
# default, that takes every job and discards it: prints run to their end (copies counted, documents submitted).
# It stops, and its folder goes, when the program ends; two runs at once have one each.
if ! lpstat -e 2>/dev/null | grep -q .; then
  if [[ $(id -u) -eq 0 ]]; then
    KETROVA_CUPS_DIR=$(mktemp -d /run/ketrova-demo-cups.XXXXXX)
    chmod 0755 "$KETROVA_CUPS_DIR"  # the scheduler's backends run as lp
    export KETROVA_CUPS_DIR KETROVA_CUPS_COLA=Ketrova_demo
    trap 'bash scripts/cups.sh stop >/dev/null 2>&1 || true; rm -rf -- "$KETROVA_CUPS_DIR"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
    bash scripts/cups.sh start >/dev/null
    eval "$(bash scripts/cups.sh env)"
  else
    echo "Este equipo no tiene impresoras: las impresiones dirán \"No hay impresoras instaladas.\" (como root," \
      "esta orden crea una cola de demostración)." >&2
  fi
fi
./build/app/ketrova "$@"
