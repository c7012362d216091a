#!/usr/bin/env bash
# Installs what is missing, builds the program, the tests and the template databases, starts the Firebird server on
# 127.0.0.1 for the server tests and a print scheduler of its own, and runs the whole test suite in parallel. A test
# that does not run (skipped for a peer, a tool or a right this machine lacks) fails the run.
#
# Each run is its own: the servers' folders and ports, the SFTP test account and its password belong to a folder of
# the run (scripts/corrida.sh), so two runs at once (two clones, or a run beside scripts/bench.sh) never share or
# stop each other's servers.
#
#   KETROVA_NUCLEOS=N         build and test with N jobs (default: the processors this process may use)
#   KETROVA_SANITIZADORES=1   then build the suite again with AddressSanitizer and UndefinedBehaviorSanitizer in
#                             build-san/ and run it there too (opt-in: a cold build of both on 2 cores takes most
#                             of an hour)
#
# Needs root: the Firebird server runs as the user firebird, the scheduler's backends as lp, and the SFTP tests log
# in to a system account this script makes.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$PWD
NUCLEOS=${KETROVA_NUCLEOS:-$(nproc)}
[[ $NUCLEOS =~ ^[1-9][0-9]*$ ]] || { echo "test: KETROVA_NUCLEOS no es un número de trabajos" >&2; exit 2; }
if [[ $(id -u) -ne 0 ]]; then
  echo "test: hace falta root (el servidor Firebird, el planificador de impresión y la cuenta SFTP de las pruebas" \
    "corren como otros usuarios del sistema): córralo como root" >&2
  exit 1
fi

. "$RAIZ/scripts/tiempo.sh"

bash scripts/install-deps.sh
inicio=$SECONDS
cpu_hijos
cpu_inicio=$CPU
# The test build stops at any compiler warning.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETROVA_WERROR=ON >/dev/null
ninja -C build -j"$NUCLEOS"
compilacion=$((SECONDS - inicio))
cpu_hijos
cpu_compilacion=$((CPU - cpu_inicio))

# The run's own folder and servers (scripts/corrida.sh), gone again when this script ends.
. scripts/corrida.sh
corrida_iniciar

# ctest over a build folder; a test that did not run fails it as one that failed.
pruebas() {  # build folder, timeout of one test in s
  local registro=$KETROVA_PRUEBAS_DIR/ctest-${1##*/}.log estado omitidas
  set +e
  ctest --test-dir "$1" -j"$NUCLEOS" --output-on-failure --timeout "$2" 2>&1 | tee "$registro"
  estado=${PIPESTATUS[0]}
  set -e
  omitidas=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$registro")
  if [[ -n $omitidas ]]; then
    echo "test: no corrieron (en esta máquina deben correr todas; la salida de cada una dice qué le falta):" >&2
    sed 's/^/  /' <<<"$omitidas" >&2
    estado=1
  fi
  return "$estado"
}
inicio=$SECONDS
cpu_hijos
cpu_inicio=$CPU
estado=0
pruebas build 600 || estado=$?
cpu_hijos
echo "test: compilación ${compilacion} s, pruebas $((SECONDS - inicio)) s ($NUCLEOS trabajos;" \
  "procesador: compilación ${cpu_compilacion} s, pruebas $((CPU - cpu_inicio)) s)"
# The figures the README gives: how many tests ctest ran and what the build folder takes.
echo "test: $(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$KETROVA_PRUEBAS_DIR/ctest-build.log" | tail -n 1)" \
  "pruebas; la carpeta build ocupa $(du -sh build | cut -f1)"
[[ $estado -eq 0 ]] || exit "$estado"

if [[ ${KETROVA_SANITIZADORES:-} == 1 ]]; then
  echo "test: la misma batería con AddressSanitizer y UndefinedBehaviorSanitizer (build-san)"
  cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETROVA_SANITIZE=ON -DKETROVA_BENCH=OFF >/dev/null
  ninja -C build-san -j"$NUCLEOS"
  pruebas build-san 900
else
  echo "test: sin la pasada con sanitizadores (KETROVA_SANITIZADORES=1 la añade)"
fi
