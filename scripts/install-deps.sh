#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and benchmarks need.
# Safe to run repeatedly: it only calls apt-get when something is missing.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config mold clang-format-14
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
  libgl-dev
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev firebird3.0-server
  libgtest-dev googletest libbenchmark-dev
  libcups2-dev cups cups-bsd
  libxlsxwriter-dev
  libcurl4-openssl-dev libssl-dev zlib1g-dev nlohmann-json3-dev openssl ca-certificates
  python3-aiosmtpd python3-openpyxl python3-xlrd
  libpoppler-qt6-dev poppler-utils unzip libzint-dev zbar-tools libwmf-dev
  qt6-translations-l10n
  qt6-charts-dev libqt6opengl6-dev libpugixml-dev libxml2-utils
  qt6-webengine-dev libjs-leaflet
  fonts-liberation2 fonts-dejavu-core fontconfig libfontconfig-dev
  xvfb xauth
  openssh-server
  iproute2
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# openssh-server is here for the sshd binary the SFTP tests start on 127.0.0.1; a machine that had no SSH server
# before does not get one listening on every interface because of it.
if [[ " ${missing[*]:-} " == *" openssh-server "* ]]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  if command -v systemctl >/dev/null 2>&1 && [ -d /run/systemd/system ]; then
    $SUDO systemctl disable --now ssh.service ssh.socket >/dev/null 2>&1 || true
  else
    $SUDO service ssh stop >/dev/null 2>&1 || true
    $SUDO update-rc.d ssh disable >/dev/null 2>&1 || true
  fi
fi
