#!/usr/bin/env bash
# Installs what is missing, builds everything, starts the Firebird server on 127.0.0.1 for the server
# tests, and runs the whole test suite in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$PWD
bash scripts/build.sh
# Passwords of the server's test users: new for every run, known only to this run.
export KETROVA_TEST_CLAVE_CAJERO=${KETROVA_TEST_CLAVE_CAJERO:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
export KETROVA_TEST_CLAVE_ADMIN=${KETROVA_TEST_CLAVE_ADMIN:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
bash scripts/fbserver.sh start
trap 'bash "$RAIZ/scripts/fbserver.sh" stop || true; bash "$RAIZ/scripts/cups.sh" stop || true' EXIT
export KETROVA_FBSERVER=127.0.0.1
# A print scheduler of the test run's own, with a raw queue to a socket on 127.0.0.1.
bash scripts/cups.sh start
eval "$(bash scripts/cups.sh env)"
export KETROVA_CUPS=1
cd build
ctest -j"$(nproc)" --output-on-failure --timeout 600
