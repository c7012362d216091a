// Receivables documents: F11 of an application settling 200 documents with 20 payables crosses (both books'
// posting procedures and CONTABILIZA_PENDIENTE through the views' one posting flow), embedded (goal: under 60 ms);
// and a provisional receipt paying 100 documents with 10 payment lines drawn on its layout (header, the documents'
// block and the payments' block with page breaks, the closing part) and written to PDF (goal: under 20 ms a page).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "tests/support/entorno.h"

using Modo = kv::test::InstalacionPrueba::Modo;
using namespace kv::impresion;

namespace {

// A fresh application each round (stored outside the clock): 100 invoices (90 and 10 withheld each) settled by 100
// credit notes of 70 and 20 crosses, so that both books balance.
void BM_F11AplicacionDoscientosDocumentos(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    e.conectar("ADMIN");
    // Set before the posting flow runs, on the session's principal.
    fdm->principal().es_administrador = true;
    kv::crear_modulos_datos(e.dm.get());
    // Describes the document type to the shared posting flow: type 43, how to find its interface
    // from the prefix, and how to post it. Both callbacks go through the receivables module.
    kv::FilaContableVista fila;
    fila.tipo = 43;
    fila.interfaz = [](const QString& prefijo) { return fdmcar->abre_interfaz(43, prefijo, true); };
    fila.contabilice = [](int id, int interfaz, const QDate& fecha) {
      return fdmcar->contabilice_aplica(id, interfaz, fecha);
    };
    int id = 90000;
    int64_t contabilizadas = 0;
    for (auto _ : state) {
      // Each round uses a new id, from 90001 on, which also serves as the document number, so no
      // application is posted twice.
      ++id;
      {
        kv::Transaction t(fdm->Ketrova);
        kv::ejecutar(t,
                     "INSERT INTO APLICACION_CLIENTE (APCL_ID, PREF_PRE, APCL_NUMERO, NUMOK, APCL_FECHA, TERC_NIT, "
                     "APCL_CONCEPTO, COBR_COD) VALUES (?, 'AP', ?, 'S', DATE '2026-12-08', '830111222', 'BANCO', 1)",
                     {id, QString::number(id)});
        // Items 1 to 100 are type 31 with 90 applied and 10 withheld; items 101 to 200 are type 42
        // with 70 applied. That makes 9000 applied and 1000 withheld on one side, and 7000 on the
        // other.
        for (int i = 1; i <= 200; ++i)
          kv::ejecutar(t,
                       "INSERT INTO APLICACION_CLIENTE_DETALLE (APCL_ID, ACDE_ITEM, ACDE_TIPODOC, ACDE_PREFIJO, "
                       "ACDE_NUMERO, ACDE_APLICADO, ACDE_RTFTE) VALUES (?, ?, ?, 'FV', ?, ?, ?)",
                       {id, i, i <= 100 ? 31 : 42, QString::number(i), i <= 100 ? 90 : 70, i <= 100 ? 10 : 0});
        // The 20 crosses of 100 add the 2000 that bring the 7000 of the credit notes up to the
        // 9000 applied to the invoices.
        for (int i = 1; i <= 20; ++i)
          kv::ejecutar(t,
                       "INSERT INTO APLICACION_CLIENTE_CRUCE (APCL_ID, APCR_ITEM, APCR_TIPODOC, APCR_PREFIJO, "
                       "APCR_NUMERO, APCR_APLICADO) VALUES (?, ?, 21, 'FC', ?, 100)",
                       {id, i, QString::number(i)});
        // Committed before the clock starts, so the posting flow finds a stored document and the
        // inserts are not timed.
        t.commit();
      }
      // Id, prefix and date repeat those of the row inserted above; the flow gets its document
      // from here.
      const kv::DocumentoVista doc{id, "AP", QDate(2026, 12, 8)};
      QElapsedTimer reloj;
      reloj.start();
      const kv::ResultadoVista r = kv::contabilizar_desde_vista(nullptr, fila, doc);
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      // Any other result would time an incomplete posting, so the benchmark stops at the first
      // one.
      if (r != kv::ResultadoVista::contabilizado) {
        state.SkipWithError("la aplicación no quedó contabilizada");
        return;
      }
      ++contabilizadas;
    }
    state.counters["aplicaciones"] = double(contabilizadas);
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_F11AplicacionDoscientosDocumentos)->UseManualTime()->Unit(benchmark::kMillisecond);

// `linea` marks an item repeated for each row of a block, and `cierre` one that belongs to the
// closing part; with both false the item is part of the header.
DatoFormato item_documentos_cartera(const QString& nombre, int x, int y, bool linea = false, bool cierre = false) {
  DatoFormato d;
  d.DAFO_DATO = nombre;
  d.DAFO_IMPRIME = "S";
  d.DAFO_POSX = x;
  d.DAFO_POSY = y;
  d.DAFO_LONG = 40;
  d.DAFO_REPITE = linea ? "S" : "N";
  d.DAFO_LIQUIDA = cierre ? "S" : "N";
  d.DAFO_POSYVAR = "N";
  d.DAFO_FORMATO = "2";
  return d;
}

void BM_ReciboProvisionalCienDocumentosPdf(benchmark::State& state) {
  QTemporaryDir dir;
  FormatoImpresion f;
  f.formato.TIDO_COD = 65;
  f.formato.PREF_PRE = "RP";
  // With 25 rows a page the 100 documents cannot fit on one page, so the drawing goes through the
  // page breaks.
  f.formato.FORM_NROITEMS = 25;
  f.formato.FORM_PAGINAS = "S";
  f.formato.FORM_ENTRELINEA = 40;
  f.formato.FORM_FONT = "Arial";
  f.formato.FORM_FSIZE = 9;
  LineaFormato caja;
  caja.FOLI_TIPO = "C";
  caja.FOLI_POSX = 50;
  caja.FOLI_POSY = 50;
  caja.FOLI_X = 1400;
  caja.FOLI_Y = 250;
  f.lineas = {caja};
  // Names tie the items to their data: those starting with DOCUMENTO are served by the documents'
  // block and those starting with PAGO by the payments' block. The remaining ones come from the
  // header callback.
  f.datos = {item_documentos_cartera("NOMBRE COMPANIA", 100, 80),
             item_documentos_cartera("PREFIJO", 900, 80),
             item_documentos_cartera("NUMERO", 980, 80),
             item_documentos_cartera("TERCERO NOMBRE", 100, 140),
             item_documentos_cartera("NIT", 900, 140),
             item_documentos_cartera("DOCUMENTO TIPO", 60, 350, true),
             item_documentos_cartera("DOCUMENTO NUMERO", 250, 350, true),
             item_documentos_cartera("DOCUMENTO ABONO", 900, 350, true),
             item_documentos_cartera("DOCUMENTO SALDO", 1150, 350, true),
             item_documentos_cartera("PAGO FORMA", 60, 1400, true),
             item_documentos_cartera("PAGO NUMERO", 500, 1400, true),
             item_documentos_cartera("PAGO MONTO", 1150, 1400, true),
             item_documentos_cartera("TOTAL RECIBIDO", 1150, 1900, false, true)};
  int paginas = 0;
  double total_ms = 0;
  int64_t corridas = 0;
  // The data is made up by callbacks, without a database, so a round times building it, drawing it
  // and writing the PDF.
  for (auto _ : state) {
    QElapsedTimer reloj;
    reloj.start();
    Variante v;
    v.numero = FormaNumero::VacioComoCero;
    v.imprimir_ceros = true;
    DatosImpresion d;
    // Items other than the total print their own name as text, which gives the engine something to
    // draw without a lookup.
    d.encabezado = [](const QString& n) {
      // Agrees with the payments' block: 10 payments of 100000 each.
      if (n == "TOTAL RECIBIDO") return ValorItem::numero(kv::Decimal(1000000), true);
      return ValorItem::texto(n);
    };
    BloqueLineas documentos;
    documentos.filas = GrupoDetalle{100, [](const QString& n, int fila) {
                                      if (n == "DOCUMENTO ABONO" || n == "DOCUMENTO SALDO")
                                        return ValorItem::numero(kv::Decimal(1000 + fila));
                                      // mid(10) drops the prefix "DOCUMENTO " with its space, so
                                      // DOCUMENTO TIPO in row 3 gives "TIPO3"; the amounts of that
                                      // row are 1003.
                                      return ValorItem::texto(n.mid(10) + QString::number(fila));
                                    }};
    BloqueLineas pagos;
    pagos.filas = GrupoDetalle{10, [](const QString& n, int fila) {
                                 if (n == "PAGO MONTO") return ValorItem::numero(kv::Decimal(100000));
                                 // mid(5) drops "PAGO " in the same way: PAGO FORMA in row 2 gives
                                 // "FORMA2".
                                 return ValorItem::texto(n.mid(5) + QString::number(fila));
                               }};
    // The order matters: the documents' block comes first and the payments' block follows it.
    d.bloques = {documentos, pagos};
    MotorFormato m(f, v, std::move(d));
    Instantanea r;
    r.tamano = QSizeF(8.5, 11);
    m.imprimir(r);
    escribir_pdf(r, dir.filePath("recibo.pdf"));
    paginas = r.paginas();
    total_ms += reloj.nsecsElapsed() / 1e6;
    ++corridas;
  }
  state.counters["paginas"] = paginas;
  // Mean time of a round divided by the pages of the last one; rounds draw the same receipt, so
  // its page count holds for them all. Without pages or rounds the result is 0.
  state.counters["ms_por_pagina"] = paginas && corridas ? total_ms / double(corridas) / paginas : 0;
}
BENCHMARK(BM_ReciboProvisionalCienDocumentosPdf)->Unit(benchmark::kMillisecond);

}  // namespace
