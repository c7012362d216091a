#!/usr/bin/env bash
# Builds and runs the benchmarks (start-up to the log-in window, log-in embedded and on the loopback server,
# amounts in words, the article search, the day's cash count) and prints each goal with the measured value.
# The benchmark program is built here only, not by the test command's build.
#
#   bash scripts/bench.sh --humo      builds it and runs every benchmark but the load ones once, as a check that
#                                     each still runs and finds its rows right (no figures worth reading)
#
# Other arguments go to ketrova_bench (e.g. --benchmark_filter=Acceso). Needs root, like scripts/test.sh, to start
# the Firebird server and the print scheduler of the run (the cash count's PDF goes through its queue); they are
# the run's own (scripts/corrida.sh), so a benchmark beside a test run uses neither the other's servers nor its
# ports. The load benchmarks (eight desks on the server, a million invoices) take several minutes:
# --benchmark_filter='-Carga|Busqueda1M' leaves them out, --benchmark_filter='Carga|Busqueda1M' runs only them.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$PWD
BUILD_DIR=${KETROVA_BUILD_DIR:-build}
argumentos=("$@")
if [[ ${1:-} == --humo ]]; then
  argumentos=(--benchmark_filter='-Carga|Busqueda1M' --benchmark_min_time=0 "${@:2}")
fi
bash scripts/build.sh ketrova_bench kv_templates
salida=$(mktemp)
. scripts/corrida.sh
corrida_iniciar
trap 'rm -f -- "$salida"; corrida_terminar' EXIT
# The program exits non-zero when a check of the stored rows found a fault: the summary is printed first.
set +o pipefail
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/ketrova_bench" --benchmark_color=false "${argumentos[@]}" | tee "$salida"
estado=${PIPESTATUS[0]}
set -o pipefail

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
resumen BM_BusquedaFacturasRango "Busqueda de facturas, 4 dias de 100.000" 100
resumen BM_BusquedaFacturasTercero "Busqueda de facturas por tercero, 100.000" 100
resumen BM_BusquedaFacturasNumero "Busqueda de facturas por numero, 100.000" 100
resumen BM_ImpresionFormatoPdf "Formato de 3 paginas a PDF (por corrida)" 60
resumen BM_ImpresionPisoQPainter "Piso: los mismos textos y lineas con QPainter" -
resumen BM_VistaFactura200Lineas "Vista de factura de 200 lineas, embebido" 150
resumen BM_ReplicaFactura200LineasServidor "Replica Fac de 200 lineas al servidor 127.0.0.1" 200

# One line per figure of the load benchmarks: a counter of a benchmark ("tiempo": its time in ms), the same figure
# of its floor and the ratio, and its goal ("<100", "=0", "x3" for at most three times the floor's, "-" for none).
cifra() {  # caption, benchmark, counter, unit, floor benchmark or "-", goal
  awk -v t="$1" -v n="$2" -v c="$3" -v u="$4" -v p="$5" -v g="$6" '
    function numero(s,   m, x) {
      m = substr(s, length(s)); x = s + 0
      if (m == "k") x *= 1e3; else if (m == "M") x *= 1e6; else if (m == "G") x *= 1e9
      else if (m == "m") x *= 1e-3; else if (m == "u") x *= 1e-6; else if (m == "n") x *= 1e-9
      return x
    }
    function figura(   i) {
      if ($2 == "ERROR") return "ERROR"
      if (c == "tiempo") return $2 * ($3 == "ns" ? 1e-6 : $3 == "us" ? 1e-3 : $3 == "s" ? 1000 : 1)
      return contador(c)
    }
    function contador(k,   i) {
      for (i = 4; i <= NF; i++) if (index($i, k "=") == 1) return numero(substr($i, length(k) + 2))
      return "-"
    }
    function texto(v) {
      if (v == "ERROR" || v == "-") return sprintf("%10s", v)
      return sprintf(v == int(v) && v < 1e6 ? "%10d" : v < 1 ? "%10.3f" : "%10.1f", v) (u == "" ? "   " : " " u)
    }
    $1 == n || index($1, n "/") == 1 {
      v = figura(); if ($2 == "ERROR") err = $0
      if (c == "veces_piso" && $2 != "ERROR") { propio = contador("ms"); suyo = contador("piso_ms") }
    }
    p != "-" && ($1 == p || index($1, p "/") == 1) { f = figura() }
    END {
      if (v == "") exit
      linea = sprintf("%-50s %s", t, texto(v))
      # A ratio to the floor measured in each round shows both times it is made of.
      if (propio != "" && propio != "-" && suyo != "-") linea = linea sprintf("   (%.2f ms, piso %.2f ms)", propio, suyo)
      if (p != "-" && f != "" && f != "ERROR" && f != "-" && v != "ERROR" && v != "-") {
        linea = linea sprintf("   piso %s", texto(f))
        if (f != 0) linea = linea sprintf("  x%.2f", v / f)
      }
      if (g != "-" && v != "ERROR" && v != "-") {
        op = substr(g, 1, 1); m = substr(g, 2) + 0
        if (op == "x") {  # at most m times the figure of the floor in the same run
          ok = f != "" && f != "ERROR" && f != "-" && v <= m * f
          linea = linea sprintf("   meta <= %s x piso   %s", m, ok ? "OK" : "EXCEDE")
        } else {
          ok = op == "<" ? v < m : op == ">" ? v > m : v == m
          linea = linea sprintf("   meta %s %s   %s", op, m, ok ? "OK" : "EXCEDE")
        }
      }
      print linea
      if (err != "") { sub(/^[^ ]+ +/, "", err); print "    " err }
    }' "$salida"
}
echo
echo "F2 de un recibo (una caja); piso: las filas del recibo con sentencias preparadas en tablas con solo su llave"
# Its time and the pages it reads are held to three times the floor's of the same run; with forced writes, the
# pages it writes to fewer than 48.
for caso in Embebido:"embebido" Servidor:"servidor"; do
  b=${caso%%:*} d=${caso#*:}
  for escritura in Forzada:"escritura forzada" "":"escritura asincrona"; do
    f=${escritura%%:*} e=${escritura#*:}
    meta_escritas=-
    [[ -n $f ]] && meta_escritas="<48"
    cifra "F2, $d, $e" "BM_F2Recibo$b$f" tiempo ms "BM_PisoRecibo$b$f" x3
    cifra "F2, $d, $e: paginas escritas" "BM_F2Recibo$b$f" paginas_escritas "" "BM_PisoRecibo$b$f" "$meta_escritas"
    cifra "F2, $d, $e: paginas consultadas" "BM_F2Recibo$b$f" paginas_consultadas "" "BM_PisoRecibo$b$f" x3
  done
done

# The bound under F2: the rows one F2 writes, written again by plain statements into the company's own tables with
# all their keys and checks (triggers off). F2 beside it, and the bound itself against the goal of three times the
# floor of tables with only their primary keys.
for escritura in "":"escritura asincrona" Forzada:"escritura forzada"; do
  f=${escritura%%:*} e=${escritura#*:}
  echo "Cota de F2: sus filas con sentencias preparadas en las tablas de la empresa con sus llaves (embebido, $e)"
  cifra "F2 frente a la cota: tiempo" BM_F2ReciboEmbebido$f tiempo ms BM_PisoReciboConLlavesEmbebido$f -
  cifra "F2 frente a la cota: paginas escritas" BM_F2ReciboEmbebido$f paginas_escritas "" BM_PisoReciboConLlavesEmbebido$f -
  cifra "F2 frente a la cota: paginas consultadas" BM_F2ReciboEmbebido$f paginas_consultadas "" BM_PisoReciboConLlavesEmbebido$f -
  cifra "Cota: tiempo" BM_PisoReciboConLlavesEmbebido$f tiempo ms BM_PisoReciboEmbebido$f x3
  cifra "Cota: paginas consultadas" BM_PisoReciboConLlavesEmbebido$f paginas_consultadas "" BM_PisoReciboEmbebido$f x3
done

# Where F2's pages and time go, step by step (embedded, forced writes off).
for paso in inicio interfaz clave factura saldo recibo detalle cruces formas_de_pago pagos contabilizacion \
  consignaciones numero confirmar revision; do
  cifra "F2 por pasos, $paso: paginas consultadas" BM_F2ReciboPasos "pag_$paso" "" - -
  cifra "F2 por pasos, $paso: tiempo" BM_F2ReciboPasos "us_$paso" us - -
done
echo
echo "Carga en el servidor 127.0.0.1: 8 cajas (procesos) x 500 recibos por F2; piso: las mismas filas con sentencias preparadas"
resumen BM_CargaGeneracion "Generar 1.000.000 facturas de un año (embebido)" -
# With forced writes every F2 waits for the disk: its 99th percentile is held to three times the floor's of the same
# run; with asynchronous writes, to 100 ms.
for escritura in "":"escritura forzada":x3 Asincrona:"escritura asincrona":"<100"; do
  f=${escritura%%:*} e=${escritura#*:} e=${e%%:*} meta=${escritura##*:}
  for caso in UnPrefijo:"un prefijo" SusPrefijos:"prefijo propio"; do
    b=${caso%%:*}$f d="${caso#*:}, $e"
    cifra "8 cajas, $d: recibos por segundo" "BM_CargaCajas$b" recibos_s "" "BM_CargaPiso$b" -
    cifra "8 cajas, $d: F2 mediana" "BM_CargaCajas$b" f2_mediana_ms ms "BM_CargaPiso$b" -
    cifra "8 cajas, $d: F2 percentil 99" "BM_CargaCajas$b" f2_p99_ms ms "BM_CargaPiso$b" "$meta"
    cifra "8 cajas, $d: paginas escritas por F2" "BM_CargaCajas$b" paginas_f2 "" "BM_CargaPiso$b" -
    cifra "8 cajas, $d: F2 rechazados" "BM_CargaCajas$b" rechazados "" - "=0"
    cifra "8 cajas, $d: conflictos de bloqueo reintentados" "BM_CargaCajas$b" reintentos "" "BM_CargaPiso$b" -
    cifra "8 cajas, $d: fallas en la base (ver FALLA)" "BM_CargaCajas$b" fallas "" - "=0"
    cifra "8 cajas, $d: fallas del piso (ver FALLA)" "BM_CargaPiso$b" fallas "" - "=0"
  done
done
# The same ten invoices paid by the eight desks at once: with asynchronous writes the 99th percentile is held to
# 100 ms; with forced writes it is reported (no floor pays one invoice from eight desks).
for escritura in "":"escritura forzada":- Asincrona:"escritura asincrona":"<100"; do
  f=${escritura%%:*} e=${escritura#*:} e=${e%%:*} meta=${escritura##*:}
  cifra "8 cajas, las mismas 10 facturas, $e: pagadas" "BM_CargaDiezFacturas$f" pagadas "" - "=10"
  cifra "8 cajas, las mismas 10 facturas, $e: avisadas del saldo" "BM_CargaDiezFacturas$f" avisadas "" - "=70"
  cifra "8 cajas, las mismas 10 facturas, $e: sin terminar" "BM_CargaDiezFacturas$f" sin_cobrar "" - "=0"
  cifra "8 cajas, las mismas 10 facturas, $e: F2 percentil 99" "BM_CargaDiezFacturas$f" f2_p99_ms ms - "$meta"
  cifra "8 cajas, las mismas 10 facturas, $e: fallas en la base" "BM_CargaDiezFacturas$f" fallas "" - "=0"
done
# The same invoices with withholdings paid in parts by the eight desks at once, forced writes on: every F2 stored,
# its 99th percentile held to three times the floor's (the same parts by plain statements) of the same run.
cifra "8 cajas, las mismas facturas con retencion en partes: F2 rechazados" BM_CargaCajasPartesConRetencion \
  rechazados "" - "=0"
cifra "8 cajas, las mismas facturas con retencion en partes: F2 percentil 99" BM_CargaCajasPartesConRetencion \
  f2_p99_ms ms BM_CargaPisoPartesConRetencion x3
cifra "8 cajas, las mismas facturas con retencion en partes: avisadas de la retencion" \
  BM_CargaCajasPartesConRetencion avisadas "" - -
cifra "8 cajas, las mismas facturas con retencion en partes: fallas en la base" BM_CargaCajasPartesConRetencion \
  fallas "" - "=0"
echo "Carga en el servidor 127.0.0.1: 16 equipos (procesos) x 50 comprobantes nuevos de un prefijo, escritura forzada"
cifra "16 equipos, un prefijo: el equipo mas rapido, sus 50" BM_CargaPrefijoDieciseisEquipos equipo_min_s s - -
cifra "16 equipos, un prefijo: el equipo mas lento, sus 50" BM_CargaPrefijoDieciseisEquipos equipo_max_s s - -
cifra "16 equipos, un prefijo: la grabacion mas larga" BM_CargaPrefijoDieciseisEquipos grabacion_max_ms ms - "<20000"
cifra "16 equipos, un prefijo: grabaciones rehusadas" BM_CargaPrefijoDieciseisEquipos rehusadas "" - "=0"
echo "Busqueda de facturas sobre 1.000.000 (los 4 dias de la ventana, servidor); piso: select simple de las mismas filas"
for modo in Lista:"lista de la sucursal":Sucursal PuntoVenta:"lista del punto de venta":Sucursal \
  Todas:"lista de todas las sucursales":Todas NumeroInicio:"numero, desde el inicio":Sucursal \
  NumeroPrefijo:"prefijo y numero":Sucursal NumeroCualquiera:"numero, cualquier posicion":Sucursal \
  TerceroInicio:"tercero, desde el inicio":Sucursal TerceroCualquiera:"tercero, cualquier posicion":TerceroCualquiera \
  Vendedor:"vendedor":Sucursal VendedorCualquiera:"vendedor, cualquier posicion":VendedorCualquiera \
  OrdenInicio:"orden del cliente, desde el inicio":Sucursal OrdenCualquiera:"orden del cliente, cualquier posicion":Sucursal \
  ReferenciaInicio:"referencia, desde el inicio":ReferenciaInicio \
  ReferenciaCualquiera:"referencia, cualquier posicion":ReferenciaCualquiera; do
  b=${modo%%:*} resto=${modo#*:} d=${resto%:*} piso=${resto##*:}
  cifra "Busqueda: $d" "BM_Busqueda1M$b" tiempo ms "BM_Busqueda1MPiso$piso" "<50"
done
echo "Busqueda de facturas en 365 dias (100.000, embebido); piso: select simple de las mismas filas"
cifra "Busqueda: orden del cliente en 365 dias" BM_BusquedaFacturasAno tiempo ms BM_BusquedaFacturasAnoPiso -
echo "Articulos (50.000, embebido); piso: select simple de los mismos articulos"
cifra "Articulos: busqueda de dos palabras (texto adicional)" BM_ArticulosBusquedaDosPalabras tiempo ms \
  BM_ArticulosBusquedaPiso "<100"
cifra "Articulos: editado y replicado a 2 companias (servidor)" BM_ArticuloEditadoReplicadoServidor tiempo ms - "<300"
echo "Cuadre de caja de un dia de 5.000 recibos tras un mes de dias corrientes (embebido); piso: select simple de recibos, detalle y pagos del dia"
cifra "Cuadre de caja: CUADRE_UNA_CAJA_RECIBOS" BM_CuadreCajaProcedimientos cuadre_ms ms - "<300"
cifra "Cuadre de caja: las 3 consultas de la ventana" BM_CuadreCajaProcedimientos tiempo ms BM_CuadreCajaPiso -
cifra "Cuadre de caja: las 3, paginas consultadas" BM_CuadreCajaProcedimientos consultas "" BM_CuadreCajaPiso -
cifra "Cuadre de caja: las 3, veces el piso medido en cada vuelta" BM_CuadreCajaProcedimientos veces_piso "" - "<2.5"
for p in cuadre:CUADRE_UNA_CAJA_RECIBOS documentos:CUADRE_UNA_CAJA_DOCUMENTOS egresos:CUADRE_UNA_CAJA_EGRESOS; do
  c=${p%%:*} n=${p#*:}
  [[ $c == cuadre ]] || cifra "Cuadre de caja: $n" BM_CuadreCajaProcedimientos "${c}_ms" ms - -
  cifra "Cuadre de caja: $n, paginas consultadas" BM_CuadreCajaProcedimientos "${c}_consultas" "" - -
done
cifra "Cuadre de caja: su saldo inicial (SALDO_EN_EFECTIVO)" BM_CuadreCajaProcedimientos saldoini_ms ms - -
cifra "Cuadre de caja: su saldo inicial, paginas consultadas" BM_CuadreCajaProcedimientos saldoini_consultas "" - -
cifra "Cuadre de caja: impresion completa a PDF" BM_CuadreCajaPdf tiempo ms - -
echo "Cuadre de caja del mismo dia tras un año de 180.000 recibos (embebido); piso: el mismo, medido en cada vuelta"
cifra "Cuadre de caja tras un año: las 3 consultas" BM_CuadreCajaProcedimientosAno tiempo ms - -
cifra "Cuadre de caja tras un año: las 3, paginas consultadas" BM_CuadreCajaProcedimientosAno consultas "" - -
cifra "Cuadre de caja tras un año: las 3, veces el piso" BM_CuadreCajaProcedimientosAno veces_piso "" - "<2.5"
cifra "Cuadre de caja tras un año: su saldo inicial" BM_CuadreCajaProcedimientosAno saldoini_ms ms - -
cifra "Cuadre de caja tras un año: su saldo inicial, paginas" BM_CuadreCajaProcedimientosAno saldoini_consultas "" - -
echo "Entrada de inventario de 200 lineas (escritura forzada); piso medido en cada vuelta"
cifra "Vista de la entrada (Tfedtentrada), veces el piso" BM_VistaEntrada200Lineas veces_piso "" - "<2"
cifra "Impresion de la entrada a PDF, veces el piso" BM_ImpresionEntrada200LineasPdf veces_piso "" - "<2"
cifra "Replica Inv de la entrada al servidor, veces el piso" BM_ReplicaEntrada200LineasServidor veces_piso "" - "<2"
echo "Documentos de compra de 200 lineas (escritura forzada); piso medido en cada vuelta"
cifra "Vista de la factura de compra (Tfconsfactcomp), veces el piso" BM_VistaCompra200Lineas veces_piso "" - "<2"
cifra "Impresion de la devolucion en compra a PDF, veces el piso" BM_ImpresionDevolucionCompra200LineasPdf veces_piso "" - "<2"
cifra "Replica Cmp a dos companias del servidor, veces el piso" BM_ReplicaCmp200LineasDosDestinos veces_piso "" - "<2"
cifra "Impresion de la factura de compra en 3 bodegas a PDF, veces el piso" BM_ImpresionCompra200Lineas3BodegasPdf \
  veces_piso "" - "<2"
cifra "Impresion de la factura de compra con su CUDS, veces el piso" BM_ImpresionCompraConCuds200Lineas veces_piso "" - \
  "<3"
# The support document's routes against what each must do at the least: the rows it writes by one plain prepared
# statement, its call or POST and a plain write-back.
cifra "Documento soporte por la libreria del proveedor, veces el piso" BM_LibreriaCompra200Lineas veces_piso "" - "<2"
cifra "Documento soporte por HTTPS a PLEMSI, veces el piso" BM_EnvioCompraFeLoopback/0 veces_piso "" - "<2"
cifra "Documento soporte por HTTPS a DATAICO, veces el piso" BM_EnvioCompraFeLoopback/1 veces_piso "" - "<2"
cifra "Documento soporte por FACTURATECH, las tres llamadas, veces el piso" BM_SoporteFacturatechTresLlamadas \
  veces_piso "" - "<2"
cifra "Documento de PLEMSI desde sus filas, veces un intercambio" BM_DocumentoCompraFe200Lineas/0 veces_piso "" - \
  "<0.05"
cifra "Documento de DATAICO desde sus filas, veces un intercambio" BM_DocumentoCompraFe200Lineas/1 veces_piso "" - \
  "<0.05"
cifra "DOCUMENTO_SOPORTE de FACTURATECH con su Base64, veces un intercambio" \
  BM_SoporteFacturatechDocumento200Lineas/0 veces_piso "" - "<0.05"
cifra "Factura de FACTURA1 del soporte con su Base64, veces un intercambio" \
  BM_SoporteFacturatechDocumento200Lineas/1 veces_piso "" - "<0.05"
echo "Documentos electronicos de venta del demo por DATAICO (escritura forzada); piso: sus filas, un POST y la escritura"
for tipo in 31:factura 33:devolucion 41:"nota debito" 42:"nota credito"; do
  cifra "Envio de la ${tipo#*:} por DATAICO, veces el piso" "BM_EnvioPorClaseLoopback/${tipo%%:*}" veces_piso "" - "<2"
done
echo "Factura de importacion de 300 items (escritura forzada); piso medido en cada vuelta"
cifra "Vista de la factura de importacion (TFconsfactpro), veces el piso" BM_VistaImportacion300Items veces_piso "" - "<2"
cifra "Impresion de la factura de importacion a PDF, veces el piso" BM_ImpresionImportacion300ItemsPdf veces_piso "" - "<2"
cifra "Gasto de la factura de importacion grabado y costeado, veces el piso" BM_GastoImportacion300Items veces_piso "" - "<4"
cifra "Panel de revision de precios de 200 lineas, veces el piso" BM_PanelRevision200Lineas veces_piso "" - "<3"
cifra "Revision de precios de 50 filas grabada, veces el piso" BM_GrabarRevision50Filas veces_piso "" - "<4"
cifra "Revision de precios a dos replicas del servidor, veces el piso" BM_ReplicaRevision50FilasDosServidores veces_piso "" - "<2"
cifra "Impresion de la remision de proveedor a PDF, veces el piso" BM_ImpresionRemisionProveedor200LineasPdf veces_piso "" - "<2"
if [ "$estado" -ne 0 ]; then
  echo "FALLA: ketrova_bench termino con codigo $estado (filas incorrectas o una carga que no termino: ver FALLA arriba)" >&2
  exit "$estado"
fi
