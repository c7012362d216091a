#!/usr/bin/env bash
# Installs what is missing, builds everything, starts the Firebird server on
# 127.0.0.1 for the server tests and a print scheduler of its own, and runs the whole test suite in parallel.
# With KETROVA_SANITIZADORES=1 it then builds the suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-san/ and runs it there too; that pass is opt-in because a cold build of
# both on 2 cores takes most of an hour.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$PWD
NUCLEOS=$(nproc)

bash scripts/install-deps.sh
# The test build stops at any compiler warning.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETROVA_WERROR=ON >/dev/null
ninja -C build

# Passwords of the server's test users: new for every run, known only to this run.
export KETROVA_TEST_CLAVE_CAJERO=${KETROVA_TEST_CLAVE_CAJERO:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
export KETROVA_TEST_CLAVE_ADMIN=${KETROVA_TEST_CLAVE_ADMIN:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
# The SFTP tests' system account (scripts/sftp-prueba.sh): made when missing, with this run's password; each test
# starts its own sshd on 127.0.0.1.
export KETROVA_TEST_CLAVE_SFTP=${KETROVA_TEST_CLAVE_SFTP:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
bash scripts/sftp-prueba.sh cuenta >/dev/null
# Port 3050 unless another server (the system's firebird3.0 service, say) holds it: then the first free one.
KETROVA_FB_PUERTO=$(bash scripts/fbserver.sh puerto)
export KETROVA_FB_PUERTO
# Armed before the start: a start that fails after its server came up leaves nothing running.
trap 'bash "$RAIZ/scripts/fbserver.sh" stop || true; bash "$RAIZ/scripts/cups.sh" stop || true' EXIT
bash scripts/fbserver.sh start
export KETROVA_FBSERVER=127.0.0.1
[[ $KETROVA_FB_PUERTO == 3050 ]] || KETROVA_FBSERVER=127.0.0.1/$KETROVA_FB_PUERTO
# A print scheduler of the test run's own, with a raw queue to a socket on 127.0.0.1.
bash scripts/cups.sh start
eval "$(bash scripts/cups.sh env)"
export KETROVA_CUPS=1

ctest --test-dir build -j"$NUCLEOS" --output-on-failure --timeout 600

if [[ ${KETROVA_SANITIZADORES:-} == 1 ]]; then
  echo "test: la misma batería con AddressSanitizer y UndefinedBehaviorSanitizer (build-san)"
  cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETROVA_SANITIZE=ON -DKETROVA_BENCH=OFF >/dev/null
  ninja -C build-san
  ctest --test-dir build-san -j"$NUCLEOS" --output-on-failure --timeout 900
else
  echo "test: sin la pasada con sanitizadores (KETROVA_SANITIZADORES=1 la añade)"
fi
