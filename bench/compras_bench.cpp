// The purchase invoice of 200 lines in three warehouses, each against a floor measured in the same run with forced
// writes on:
//   - its print to PDF, a printout per warehouse and the technical reception certificate, with 12 posting lines in each
//     book, against the engine drawing the same pages from constant item values and writing them (goal: at most 2
//     times);
//   - its view (Tfconsfactcomp) opened and shown with "Ult.Costo:" of its first line, against reading its header and
//     lines by plain prepared statements (goal: at most 3 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "purchasing/consfactcomp.h"
#include "purchasing/imprfacturac.h"
#include "purchasing/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Invoice 9000, FC 009000, of 200 lines over the demo's articles in warehouses 01, 02 and 03, with its certificate AR
// 009000 and a voucher of 12 lines in each book.
const char* const kFacturaCompras = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
  DECLARE consec INTEGER;
BEGIN
  UPDATE OR INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID, BODE_ACTIVA, BODE_LOTES, BODE_FACTURA)
    VALUES ('03', 'BODEGA SUR', 1, 'S', 'N', 'S');
  INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_NOMPROV, BODE_COD,
      FACO_FTOREC, FACO_PREFACTA, FACO_NUMACTA, FACO_IVAMONTO, FACO_TOTAL, FACO_USUARIO)
    VALUES (9000, 'FC', '009000', CURRENT_DATE, '900111222', 'DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.', '01', 'S',
            'AR', '009000', 76000, 476000, 'ADMIN');
  WHILE (i <= 200) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '2003');
    INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_UNIDAD, FCDE_FACTOR,
        FCDE_CODBAR, FCDE_DESC, FCDE_PRUNIT, FCDE_COSTONEG, FCDE_IVAPORC, FCDE_IVAMONTO, FCDE_TOTAL)
      VALUES (9000, :i, :arti, DECODE(MOD(:i, 3), 0, '01', 1, '02', '03'), 2, 'UND', 1, :arti, 'LINEA ' || :i, 1000,
              990, 19, 380, 2380);
    i = i + 1;
  END
  SELECT MAX(ENCO_CONSEC) + 1 FROM COMPROBANTE_ENCABEZADO INTO :consec;
  INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_TIPOREF,
      ENCO_IDREF, ENCO_CONCEPTO)
    VALUES (:consec, 'CC', 'CP', '009000', REPLACE(CAST(CURRENT_DATE AS VARCHAR(10)), '-', ''), 21, 9000, 'BENCH');
  i = 1;
  WHILE (i <= 12) DO
  BEGIN
    INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO)
      VALUES (:consec, :i, IIF(MOD(:i, 2) = 1, '143505', '220505'), IIF(MOD(:i, 2) = 1, 100, 0),
              IIF(MOD(:i, 2) = 1, 0, 100));
    INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO)
      VALUES (:consec, :i, IIF(MOD(:i, 2) = 1, '143505', '220505'), IIF(MOD(:i, 2) = 1, 100, 0),
              IIF(MOD(:i, 2) = 1, 0, 100));
    i = i + 1;
  END
END)";

void preparar_compras(kv::test::Entorno& e) {
  e.como_dueno({kFacturaCompras});
  kv::test::escritura_forzada(e.inst.ruta_compania(), true);
  e.conectar("CAJERO", "001");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_purchasing();
}

void BM_ImpresionCompra200Lineas3BodegasPdf(benchmark::State& state) {
  using namespace kv::impresion;
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_compras(e);
    // The demo's layouts, 10 lines a page: about 7 pages of lines per warehouse with the posting lines after them, and
    // 20 pages of the certificate.
    const std::optional<FormatoImpresion> f = cargar_formato(e.dm->Ketrova, 21, "FC");
    const std::optional<FormatoImpresion> acta = cargar_formato(e.dm->Ketrova, 221, "AR");
    if (!f || !acta) throw std::runtime_error("sin los formatos de la factura de compra");
    double propio = 0, piso = 0;
    int veces = 0, paginas = 0;
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      fdmcmp->id_factura_impr = "9000";
      QPointer<Tfimprfacturac> w = qobject_cast<Tfimprfacturac*>(kv::crear_ventana("Tfimprfacturac", nullptr));
      if (!w) throw std::runtime_error("la impresión de la factura de compra no abrió");
      w->CheckBox1->setChecked(true);
      w->nombre_pdf = "compra";
      const QString pdf = w->generar_pdf();
      const double s = reloj.nsecsElapsed() / 1e9;
      if (pdf.isEmpty())
        throw std::runtime_error(("no se escribió el PDF: " + e.dialogos.textos().join(" | ")).toStdString());
      paginas = w->paginas_impresas();
      delete w.data();
      // The floor: the engine drawing the same pages from constant values, and the PDF written.
      reloj.restart();
      {
        auto datos = [](int filas, bool libros) {
          DatosImpresion d;
          d.encabezado = [](const QString&) { return ValorItem::texto("FC009000"); };
          GrupoDetalle g;
          g.filas = filas;
          g.valor = [](const QString&, int) { return ValorItem::numero(kv::Decimal(2380), true); };
          d.detalle = {std::move(g)};
          if (libros)
            d.contabilizacion = [](const QString&) {
              std::vector<LineaContable> l(12);
              for (auto& x : l) {
                x.CUENTA = "143505";
                x.NOMCUENTA = "MERCANCIAS EN ALMACEN";
                x.DEBITO = kv::Decimal(100);
              }
              return l;
            };
          return d;
        };
        Variante v;
        v.libros = {"C", "N"};
        v.repetir_lineas = true;
        Instantanea r;
        r.tamano = QSizeF(8.5, 11);
        for (int tramo = 0; tramo < 3; ++tramo) {
          if (tramo > 0) r.nueva_pagina();
          MotorFormato m(*f, v, datos(tramo == 0 ? 68 : 66, true));
          m.imprimir(r);
        }
        if (!escribir_pdf(r, e.inst.ruta("piso.pdf"))) throw std::runtime_error("no se pudo escribir el PDF del piso");
        Variante va = v;
        va.libros.clear();
        MotorFormato ma(*acta, va, datos(200, false));
        Instantanea ra;
        ra.tamano = QSizeF(8.5, 11);
        ma.imprimir(ra);
        if (!escribir_pdf(ra, e.inst.ruta("piso.pdf"))) throw std::runtime_error("no se pudo escribir el PDF del piso");
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      state.SetIterationTime(s);
      propio += s;
      piso += p;
      ++veces;
    }
    state.counters["paginas"] = paginas;
    kv::bench::razon(state, propio, piso, veces);
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ImpresionCompra200Lineas3BodegasPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_VistaCompra200Lineas(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_compras(e);
    double propio = 0, piso = 0;
    int veces = 0, lineas = 0;
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      fdmfact->id_factura = "9000";
      QPointer<Tfconsfactcomp> w = qobject_cast<Tfconsfactcomp*>(kv::crear_ventana("Tfconsfactcomp", nullptr));
      if (!w) throw std::runtime_error("la vista de la factura de compra no abrió");
      w->show();
      QApplication::processEvents();
      const double s = reloj.nsecsElapsed() / 1e9;
      lineas = w->CEntradaDet->registros();
      delete w.data();
      // The floor: the same rows read by plain prepared statements, every value taken.
      reloj.restart();
      {
        kv::Transaction t(e.dm->Ketrova, true);
        for (const char* sql : {"SELECT * FROM FACTURAS_COMPRA WHERE FACO_ID = ?",
                                "SELECT * FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID = ? ORDER BY FCDE_ITEM"}) {
          kv::Statement st(t, sql);
          st.bind(0, 9000);
          st.ejecutar();
          while (st.next())
            for (int c = 0; c < st.columnas(); ++c) benchmark::DoNotOptimize(st.valor(c));
        }
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      state.SetIterationTime(s);
      propio += s;
      piso += p;
      ++veces;
    }
    if (lineas != 200) throw std::runtime_error("la vista no mostró las 200 líneas");
    kv::bench::razon(state, propio, piso, veces);
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_VistaCompra200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
