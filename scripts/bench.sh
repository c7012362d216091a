#!/usr/bin/env bash
# Builds and runs the benchmarks (start-up to the log-in window, log-in embedded and on the loopback server,
# amounts in words) and prints each goal with the measured value. Extra arguments go to ketrova_bench
# (e.g. --benchmark_filter=Acceso). Needs root, like scripts/test.sh, to start the Firebird server.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${KETROVA_BUILD_DIR:-build}
bash scripts/build.sh ketrova_bench kv_templates
# Passwords of the server's test users: new for every run, known only to this run.
export KETROVA_TEST_CLAVE_CAJERO=${KETROVA_TEST_CLAVE_CAJERO:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
export KETROVA_TEST_CLAVE_ADMIN=${KETROVA_TEST_CLAVE_ADMIN:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
salida=$(mktemp)
# A server that was already running (another test run) is left running.
parar=true
bash scripts/fbserver.sh status >/dev/null && parar=false
trap 'rm -f -- "$salida"; if $parar; then bash scripts/fbserver.sh stop || true; fi' EXIT
bash scripts/fbserver.sh start
export KETROVA_FBSERVER=127.0.0.1
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/ketrova_bench" --benchmark_color=false "$@" | tee "$salida"

# One line per goal: the benchmark's time in ms against the goal (no goal: just the value).
resumen() {  # benchmark name (up to the first "/"), caption, goal in ms or "-"
  awk -v n="$1" -v t="$2" -v g="$3" '
    $1 == n || index($1, n "/") == 1 {
      if ($2 == "ERROR") { sub(/^[^ ]+ +/, ""); printf "%-48s %s\n", t, $0; exit }
      ms = $2 * ($3 == "ns" ? 1e-6 : $3 == "us" ? 1e-3 : $3 == "s" ? 1000 : 1)
      v = ms < 0.1 ? sprintf("%8.3f us", ms * 1000) : sprintf("%8.1f ms", ms)
      if (g == "-") printf "%-48s %s\n", t, v
      else printf "%-48s %s   meta < %s ms   %s\n", t, v, g, (ms < g ? "OK" : "EXCEDE")
      exit
    }' "$salida"
}
echo
echo "Resumen"
resumen BM_InicioFrio "Inicio hasta ventana de acceso (primero)" 300
resumen BM_Inicio "Inicio hasta ventana de acceso (siguientes)" 300
resumen BM_AccesoEmbebidoFrio "Acceso embebido (primero del proceso)" 150
resumen BM_AccesoEmbebido "Acceso embebido (siguientes)" 150
resumen BM_AccesoServidor "Acceso en el servidor 127.0.0.1" -
for i in 0 1 2 3; do resumen "BM_NumeroALetras/$i" "numero_a_letras, monto $((i + 1)) de 4, por llamada" -; done
resumen BM_ContabilizarReciboEmbebido "Contabilizar recibo + NIIF + pendiente, embebido" 10
resumen BM_ContabilizarReciboServidor "Contabilizar recibo + NIIF + pendiente, servidor" -
resumen BM_PisoReciboEmbebido "Piso: filas del recibo en una transaccion, embebido" -
resumen BM_F2ReciboEmbebido "F2 hasta el siguiente recibo, embebido (meta 5x piso)" -
resumen BM_PisoReciboServidor "Piso: filas del recibo en una transaccion, servidor" -
resumen BM_F2ReciboServidor "F2 hasta el siguiente recibo, servidor (meta 5x piso)" -
resumen BM_BusquedaFacturasRango "Busqueda de facturas, 4 dias de 100.000" 100
resumen BM_BusquedaFacturasTercero "Busqueda de facturas por tercero, 100.000" 100
resumen BM_BusquedaFacturasNumero "Busqueda de facturas por numero, 100.000" 100
resumen BM_ImpresionFormatoPdf "Formato de 3 paginas a PDF (por corrida)" 60
resumen BM_ImpresionPisoQPainter "Piso: los mismos textos y lineas con QPainter" -
