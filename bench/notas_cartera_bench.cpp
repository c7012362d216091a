// Customer notes: F11 of a stored debit note whose interface asks for no review (the posting procedures of both
// books and CONTABILIZA_PENDIENTE, through the views' one posting flow), embedded (goal: under 30 ms) and on the
// server over loopback (goal: under 60 ms); and a note with 60 posting lines in each book drawn on its layout (a
// one-walk header with a QR symbol, then both books with page breaks) and written to PDF (goal: under 20 ms a
// page).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "data/contabilizacion.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "printing/codigos_barras.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "tests/support/entorno.h"

using Modo = kv::test::InstalacionPrueba::Modo;
using namespace kv::impresion;

namespace {

// F11 on a fresh copy of the demo's debit note ND 000302 each round (the copy is made outside the clock).
void correr_f11(benchmark::State& state, Modo modo) {
  // The check comes before the Entorno is built, so a machine with no server reports the benchmark
  // as skipped and does not fail while connecting.
  if (modo == Modo::Servidor && !kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(modo);
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
    // The interfaz callback below goes through the global fdmcar, so the data modules are created
    // before any posting starts.
    kv::crear_modulos_datos(e.dm.get());
    // This row adapts the shared posting flow to debit notes: type 41, one callback that finds the
    // interface for a prefix and one that posts, and the two texts for a note already posted or
    // being posted elsewhere. It is built once and serves all rounds.
    kv::FilaContableVista fila;
    fila.tipo = 41;
    fila.interfaz = [](const QString& prefijo) { return fdmcar->abre_interfaz(41, prefijo, true); };
    fila.contabilice = [](int id, int interfaz, const QDate& fecha) {
      return kv::contabilizar(kv::Contable::notadb, id, interfaz, fecha);
    };
    fila.ya_contabilizado = "La nota débito ya fue contabilizada desde otro equipo: comprobante ";
    fila.en_curso = "Otro equipo está contabilizando esta nota débito en este momento. Intente de nuevo.";
    // Both counters are raised before use, so the first copy is note 90001 with number 500001.
    // They restart at each call of this function, which also builds its own Entorno.
    int id = 90000, numero = 500000;
    int64_t contabilizadas = 0;
    for (auto _ : state) {
      ++id;
      ++numero;
      // Copies row 5000 inside the database and replaces just its id and number, so each round
      // posts a note with the same amounts and customer. Posting changes the note's state, so one
      // row could not be timed twice.
      kv::ejecutar(fdm->Ketrova,
                   "INSERT INTO NOTAS_DEBITO_CLIENTES (NDCL_ID, PREF_PRE, NDCL_NUMERO, NDCL_FECHA, NDCL_VENCE, "
                   "TERC_NIT, NDCL_SUCURSAL, COBR_COD, VEND_COD, NDCL_CONC, NDCL_MONTO, NDCL_IVAPORC, NDCL_IVAMONTO, "
                   "NDCL_RTFTEPORC, NDCL_RTFTEMONTO, NDCL_TIPODOCAPL, NDCL_NUMDOCAPL, NDCL_TIPO, NDCL_USUARIO) "
                   "SELECT ?, PREF_PRE, ?, NDCL_FECHA, NDCL_VENCE, TERC_NIT, NDCL_SUCURSAL, COBR_COD, VEND_COD, "
                   "NDCL_CONC, NDCL_MONTO, NDCL_IVAPORC, NDCL_IVAMONTO, NDCL_RTFTEPORC, NDCL_RTFTEMONTO, "
                   "NDCL_TIPODOCAPL, NDCL_NUMDOCAPL, NDCL_TIPO, NDCL_USUARIO FROM NOTAS_DEBITO_CLIENTES "
                   "WHERE NDCL_ID = 5000",
                   {id, QString::number(numero)});
      const kv::DocumentoVista doc{id, "ND", QDate(2026, 12, 10)};
      QElapsedTimer reloj;
      reloj.start();
      const kv::ResultadoVista r = kv::contabilizar_desde_vista(nullptr, fila, doc);
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      // Anything but a completed posting ends the run as an error; otherwise a quick refusal would
      // be averaged in as a fast posting.
      if (r != kv::ResultadoVista::contabilizado) {
        state.SkipWithError("la nota no quedó contabilizada");
        return;
      }
      ++contabilizadas;
    }
    state.counters["notas"] = double(contabilizadas);
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
void BM_F11NotaDebitoEmbebido(benchmark::State& s) { correr_f11(s, Modo::Embebido); }
void BM_F11NotaDebitoServidor(benchmark::State& s) { correr_f11(s, Modo::Servidor); }
// Manual time is required here: the loop body also inserts the note, and the default timing would
// count that insert.
BENCHMARK(BM_F11NotaDebitoEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_F11NotaDebitoServidor)->UseManualTime()->Unit(benchmark::kMillisecond);

// Items differ in name, position and whether they repeat: linea marks a posting column, drawn once
// per posting line, while the rest belong to the header.
DatoFormato item_notas_cartera(const QString& nombre, int x, int y, bool linea = false) {
  DatoFormato d;
  d.DAFO_DATO = nombre;
  d.DAFO_IMPRIME = "S";
  d.DAFO_POSX = x;
  d.DAFO_POSY = y;
  d.DAFO_LONG = 40;
  d.DAFO_REPITE = linea ? "S" : "N";
  d.DAFO_LIQUIDA = "N";
  d.DAFO_POSYVAR = "N";
  d.DAFO_FORMATO = "2";
  return d;
}

// A note's layout: header items, a box, the QR, 21 posting lines a page with pages on.
FormatoImpresion formato_nota() {
  FormatoImpresion f;
  f.formato.TIDO_COD = 41;
  f.formato.PREF_PRE = "ND";
  f.formato.FORM_NROITEMS = 21;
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
  // Header items lie between y 60 and 200 and the posting columns start at 400. The columns of
  // both books share the x positions 60, 250, 900 and 1150, so a change to one set normally needs
  // the same change in the other.
  f.datos = {item_notas_cartera("NOMBRE COMPANIA", 100, 80),
             item_notas_cartera("PREFIJO", 900, 80),
             item_notas_cartera("NUMERO", 980, 80),
             item_notas_cartera("TERC NOMBRE", 100, 140),
             item_notas_cartera("TERC NIT", 900, 140),
             item_notas_cartera("MONTO", 900, 200),
             item_notas_cartera("CODIGO QR", 1150, 60),
             item_notas_cartera("CUENTA CONTABLE", 60, 400, true),
             item_notas_cartera("NOMBRE CUENTA CONTABLE", 250, 400, true),
             item_notas_cartera("DEBITO CONTABLE", 900, 400, true),
             item_notas_cartera("CREDITO CONTABLE", 1150, 400, true),
             item_notas_cartera("CUENTA CONTABLE NIIF", 60, 400, true),
             item_notas_cartera("NOMBRE CUENTA NIIT", 250, 400, true),
             item_notas_cartera("DEBITO CONTABLE NIIF", 900, 400, true),
             item_notas_cartera("CREDITO CONTABLE NIIF", 1150, 400, true)};
  return f;
}

void BM_NotaConSesentaLineasPdf(benchmark::State& state) {
  QTemporaryDir dir;
  const FormatoImpresion f = formato_nota();
  std::vector<LineaContable> lineas;
  for (int i = 0; i < 60; ++i) {
    LineaContable l;
    // Two-digit padding keeps the accounts the same length, from 130500 to 130559.
    l.CUENTA = QString("1305%1").arg(i, 2, 10, QChar('0'));
    l.NOMCUENTA = "CLIENTES NACIONALES LINEA " + QString::number(i);
    l.NIT = "901555321";
    (i % 2 ? l.CREDITO : l.DEBITO) = kv::Decimal(1000 + i);
    lineas.push_back(l);
  }
  // The symbol is generated once, outside the loop, so the measured time covers placing the image
  // but not encoding it.
  const QImage qr_nota = en_lienzo_blanco(
      qr("NroFactura=ND302\r\nNitFacturador=900123456\r\nNitAdquiriente=901555321\r\nFechaFactura=2026/12/10"
         "10:20:30\r\nValorTotalFactura=25\r\nCUFE=a1b2c3\r\nURL=https://catalogo-vpfe.dian.gov.co/document/"
         "searchqr?documentkey=a1b2c3"));
  int paginas = 0;
  double total_ms = 0;
  int64_t corridas = 0;
  for (auto _ : state) {
    QElapsedTimer reloj;
    reloj.start();
    Variante v;
    v.un_pase = true;
    v.pase_cierre = false;
    v.libros = {"C", "N"};
    v.numero = FormaNumero::VacioComoCero;
    v.imprimir_ceros = true;
    v.omitir_contabilizacion_sin_lugar = true;
    DatosImpresion d;
    // Apart from the QR and the amount, an item prints its own name as its value, so the header
    // needs no database.
    d.encabezado = [&](const QString& n) {
      if (n == "CODIGO QR") return ValorItem::imagen(qr_nota, {CajaImagen::Forma::Pulgadas, QSizeF(1.5, 1.5)});
      if (n == "MONTO") return ValorItem::numero(kv::Decimal(100000), true);
      return ValorItem::texto(n);
    };
    // The book asked for is ignored: "C" and "N" each receive the same 60 lines, which at 21 a
    // page split into 21, 21 and 18.
    d.contabilizacion = [&](const QString&) { return lineas; };
    // The callbacks move into the engine but still refer to qr_nota and lineas, which must outlive
    // it; both are declared outside the loop.
    MotorFormato m(f, v, std::move(d));
    Instantanea r;
    r.tamano = QSizeF(8.5, 11);
    m.imprimir(r);
    escribir_pdf(r, dir.filePath("nota.pdf"));
    paginas = r.paginas();
    total_ms += reloj.nsecsElapsed() / 1e6;
    ++corridas;
  }
  state.counters["paginas"] = paginas;
  // Mean time per run divided by the pages of the last run; 120 ms over 10 runs of 6 pages would
  // give 2. The condition avoids dividing by zero when nothing ran or no page came out.
  state.counters["ms_por_pagina"] = paginas && corridas ? total_ms / double(corridas) / paginas : 0;
}
// Without manual time the reported figure is the library's own measure of the whole loop body;
// reloj feeds just the ms_por_pagina counter.
BENCHMARK(BM_NotaConSesentaLineasPdf)->Unit(benchmark::kMillisecond);

}  // namespace
