// Payments, with forced writes on as installations run, each against a floor measured in the same run:
//   - a payment of 100 paid documents, 5 payment forms and 30 posting lines in each book printed to PDF by its
//     print window (Tfimpregreso: its five sources side by side, the layout 62 CE of the demo) against the engine
//     drawing the same pages from constant values (goal: at most 2 times);
//   - its F11 on the loopback server, both books, no review (the posting procedures and CONTABILIZA_PENDIENTE
//     through the views' one posting flow) against writing the same voucher rows by plain prepared statements in
//     one transaction (goal: at most 4 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "bench/pisos.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcja.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "payables/impregreso.h"
#include "payables/registro.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "ui/registro.h"

using Modo = kv::test::InstalacionPrueba::Modo;
using namespace kv::impresion;

namespace {

// Payment 9001: 100 paid documents, 5 cash lines, a distribution of 30 lines; its voucher with those 30 lines in
// each book.
const char* kEgresoBench = R"(EXECUTE BLOCK AS
  DECLARE consec INTEGER;
  DECLARE i INTEGER;
BEGIN
  INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, EGRE_FECHA, TERC_NIT, EGRE_NOMTERC, EGRE_CONC, EGRE_TIPO,
      EGRE_MONTO)
    VALUES (9001, 'CE', '009001', CURRENT_DATE, '900111222', 'DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.', 'BENCH',
            '1', 15000);
  i = 1;
  WHILE (i <= 100) DO
  BEGIN
    INSERT INTO EGRESOS_DETALLE (EGRE_ID, EGDE_ITEM, EGDE_TIPODOC, EGDE_IDDOC, EGDE_PREFIJO, EGDE_NUMERO, EGDE_ABONO)
      VALUES (9001, :i, 51, 1, 'NDP', LPAD(:i, 6, '0'), 150);
    i = i + 1;
  END
  i = 1;
  WHILE (i <= 5) DO
  BEGIN
    INSERT INTO EGRESOS_CAJA (EGRE_ID, EGCA_ITEM, CAJA_ID, FOPA_ID, EGCA_MONTO) VALUES (9001, :i, 3, :i, 3000);
    i = i + 1;
  END
  i = 1;
  WHILE (i <= 30) DO
  BEGIN
    INSERT INTO EGRESOS_CONTABILIDAD (EGRE_ID, EGCO_ITEM, CUEN_COD, EGCO_NIT, EGCO_CONC, EGCO_DEBITOS, EGCO_CREDITOS)
      VALUES (9001, :i, IIF(MOD(:i, 2) = 1, '220505', '11050503'), '900111222', 'PAGO ' || :i,
              IIF(MOD(:i, 2) = 1, 1000, 0), IIF(MOD(:i, 2) = 1, 0, 1000));
    i = i + 1;
  END
  consec = NEXT VALUE FOR GEN_COMPROBANTE_ID;
  INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_TIPOREF,
      ENCO_IDREF, ENCO_CONCEPTO)
    VALUES (:consec, 'CE', 'CE', '009001', REPLACE(CAST(CURRENT_DATE AS VARCHAR(10)), '-', ''), 62, 9001, 'BENCH');
  i = 1;
  WHILE (i <= 30) DO
  BEGIN
    INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, CODE_CREDITO,
        TERC_NIT)
      VALUES (:consec, :i, IIF(MOD(:i, 2) = 1, '220505', '11050503'), 'PAGO ' || :i, IIF(MOD(:i, 2) = 1, 1000, 0),
              IIF(MOD(:i, 2) = 1, 0, 1000), '900111222');
    INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO,
        CODE_CREDITO, TERC_NIT)
      VALUES (:consec, :i, IIF(MOD(:i, 2) = 1, '220505', '11050503'), 'PAGO ' || :i, IIF(MOD(:i, 2) = 1, 1000, 0),
              IIF(MOD(:i, 2) = 1, 0, 1000), '900111222');
    i = i + 1;
  END
END)";

// The floor: the engine drawing the same layout with the same variant, every item a constant, five detail sets of
// 100, 5, 30, 30 and 0 constant rows, to a PDF.
double piso_egreso(const FormatoImpresion& formato, const QString& ruta) {
  QElapsedTimer reloj;
  reloj.start();
  DatosImpresion d;
  d.encabezado = [](const QString&) { return ValorItem::texto("CE009001"); };
  for (int filas : {100, 5, 30, 30, 0})
    d.detalle.push_back(GrupoDetalle{filas, [](const QString&, int) { return ValorItem::numero(kv::Decimal(1000)); }});
  Variante v;
  v.numero = FormaNumero::VacioComoCero;
  v.imprimir_ceros = true;
  MotorFormato m(formato, v, std::move(d));
  Instantanea r;
  r.tamano = QSizeF(8.5, 11);
  m.imprimir(r);
  if (!escribir_pdf(r, ruta)) throw std::runtime_error("no se pudo escribir el PDF del piso");
  return reloj.nsecsElapsed() / 1e9;
}

void BM_Egreso100DocumentosPdf(benchmark::State& state) {
  try {
    kv::test::Entorno e;
    e.como_dueno({kEgresoBench});
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    fdm->modulo = "CAJA";
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_payables();
    const std::optional<FormatoImpresion> formato = cargar_formato(fdm->Ketrova, 62, "CE");
    if (!formato) throw std::runtime_error("sin el formato del demo para CE");
    int paginas = 0;
    kv::bench::contra_piso(
        state,
        [&] {
          fdmcja->id_egreso_impr = "9001";
          Tfimpregreso w;
          w.FormCreate();
          QString ruta;
          const double p = kv::bench::segundos([&] { ruta = w.generar_pdf(); });
          if (ruta.isEmpty()) throw std::runtime_error("el egreso no llegó al PDF");
          paginas = w.paginas_impresas();
          return p;
        },
        [&] { return piso_egreso(*formato, e.inst.ruta("piso.pdf")); });
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_Egreso100DocumentosPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// F11 on a fresh copy of the payment's 30-line distribution each round (the copy is made outside the clock); the
// floor writes the voucher the round made (header and the lines of both books) again, by plain prepared statements
// in one transaction.
void BM_F11EgresoServidor(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
    kv::crear_modulos_datos(e.dm.get());
    kv::ejecutar(fdm->Ketrova, kEgresoBench);
    kv::FilaContableVista fila;
    fila.tipo = 62;
    fila.interfaz = [](const QString& prefijo) { return fdmcja->abre_interfaz(62, prefijo, true); };
    fila.contabilice = [](int id, int interfaz, const QDate& fecha) {
      return fdmcja->contabilice_egreso(id, interfaz, fecha);
    };
    int id = 9100, numero = 909100;
    kv::bench::contra_piso(
        state,
        [&] {
          ++id;
          ++numero;
          kv::ejecutar(
              fdm->Ketrova,
              "INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, EGRE_FECHA, TERC_NIT, EGRE_NOMTERC, EGRE_CONC, "
              "EGRE_TIPO, EGRE_MONTO) SELECT ?, PREF_PRE, ?, EGRE_FECHA, TERC_NIT, EGRE_NOMTERC, EGRE_CONC, "
              "EGRE_TIPO, EGRE_MONTO FROM EGRESOS WHERE EGRE_ID = 9001",
              {id, QString::number(numero)});
          kv::ejecutar(fdm->Ketrova,
                       "INSERT INTO EGRESOS_CONTABILIDAD (EGRE_ID, EGCO_ITEM, CUEN_COD, EGCO_NIT, EGCO_CONC, "
                       "EGCO_DEBITOS, EGCO_CREDITOS) SELECT ?, EGCO_ITEM, CUEN_COD, EGCO_NIT, EGCO_CONC, "
                       "EGCO_DEBITOS, EGCO_CREDITOS FROM EGRESOS_CONTABILIDAD WHERE EGRE_ID = 9001",
                       {id});
          const kv::DocumentoVista doc{id, "CE", QDate::currentDate()};
          kv::ResultadoVista r{};
          const double p = kv::bench::segundos([&] { r = kv::contabilizar_desde_vista(nullptr, fila, doc); });
          if (r != kv::ResultadoVista::contabilizado) throw std::runtime_error("el egreso no quedó contabilizado");
          return p;
        },
        [&] { return kv::bench::piso_comprobante(fdm->Ketrova, 62, id, "CE", "CE", QString::number(numero)); });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_F11EgresoServidor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
