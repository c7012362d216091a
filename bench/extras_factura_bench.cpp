// The extras after a sales invoice: an invoice of 200 lines in three warehouses, then its three delivery
// orders (one warehouse's lines each), three raffle tickets, the claim voucher and the three withholding
// certificates, each read through its procedure (impr_factura per warehouse, impr_sorteo, impr_certrete),
// drawn on its layout and written to PDF. Reports the total, ms per page and the ratio to the invoice alone
// (goal: under 20 ms per page, procedures included).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "sales/certificados_factura.h"
#include "sales/filas_factura.h"
#include "sales/items_extras.h"
#include "sales/items_factura.h"
#include "tests/support/entorno.h"

using namespace kv::impresion;

namespace {

// Times two phases per iteration over one seeded invoice: factura() draws the plain invoice as the
// baseline, then extras() draws the papers that go with it. Both take the same path: rows are
// opened into a ClientDataSet, lambdas that look items up by name go into a DatosImpresion, and
// dibujar() runs the engine and writes the PDF. Those lambdas hold references to locals, so a data
// set and its context must outlive the dibujar() call. The database environment is built once and
// shared by the iterations, and the benchmark function averages the times into counters.
constexpr int kLineasExtrasFactura = 200;
constexpr int kPorPaginaExtrasFactura = 35;
// The withholdings seeded for this invoice agree with its amounts: 350000 less 50000 of IVA leaves
// a base of 300000, of which 2.5 % is 7500 and 0.966 % is 2898, while 15 % of the 50000 IVA is
// 7500.
constexpr int kFacturaExtrasFactura = 901;
const char* const kBodegasExtrasFactura[] = {"01", "02", "03"};

// The static is filled by a lambda that runs on the first call only, so the plain INSERTs of the
// invoice are not repeated when the benchmark function is entered again.
kv::test::Entorno& entorno_extras_factura() {
  static std::unique_ptr<kv::test::Entorno> e = [] {
    auto e = std::make_unique<kv::test::Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::ejecutar(e->dm->Ketrova,
                 "UPDATE OR INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID, BODE_ACTIVA, BODE_LOTES, BODE_FACTURA) "
                 "VALUES ('03', 'BODEGA SUR', 1, 'S', 'N', 'S')");
    // 350,000 earns three tickets of the demo campaign (one per 100,000).
    kv::ejecutar(e->dm->Ketrova,
                 "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_TOTAL, "
                 "FACT_IVAMONTO, FACT_RTFTEPOR, FACT_RTFTEMONTO, FACT_RTIVAPOR, FACT_RTIVAMONTO, FACT_RTICAPOR, "
                 "FACT_RTICAMONTO) VALUES (?, 'FV', '00000901', CURRENT_DATE, '800123456', 350000, 50000, 2.5, "
                 "7500, 15, 7500, 0.966, 2898)",
                 {kFacturaExtrasFactura});
    const char* articulos[] = {"1001", "1002", "1003", "2001", "2002", "2003"};
    // Remainders pick the values of each line: i = 7 gives article 1002, warehouse 02, quantity 3
    // and IVA 190 * 3 = 570. The warehouses get 66, 67 and 67 lines, more than the 35 of one page,
    // so each order needs a second page. As 6 is a multiple of 3, a warehouse sees just two of the
    // six articles.
    for (int i = 1; i <= kLineasExtrasFactura; ++i)
      kv::ejecutar(
          e->dm->Ketrova,
          "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, "
          "FADE_DTOPORC, FADE_DTOMONTO, FADE_IVAPORC, FADE_IVAMONTO) VALUES (?, ?, ?, ?, ?, 1000, 5, 50, 19, ?)",
          {kFacturaExtrasFactura, i, articulos[i % 6], kBodegasExtrasFactura[i % 3], 1 + i % 5, 190 * (1 + i % 5)});
    return e;
  }();
  return *e;
}

DatoFormato item_extras_factura(const QString& n, int x, int y, const QString& repite, const QString& liquida = "N") {
  DatoFormato d;
  d.DAFO_DATO = n;
  d.DAFO_IMPRIME = "S";
  d.DAFO_POSX = x;
  d.DAFO_POSY = y;
  d.DAFO_LONG = 40;
  d.DAFO_REPITE = repite;
  d.DAFO_LIQUIDA = liquida;
  d.DAFO_FORMATO = "2";
  return d;
}

// A paged layout (invoice, order) with header, detail and closing items, or a one-page layout of header items.
FormatoImpresion formato_extras_factura(int tipo, const QStringList& encabezado, const QStringList& detalle = {},
                                        const QStringList& cierre = {}) {
  FormatoImpresion f;
  f.formato.TIDO_COD = tipo;
  f.formato.PREF_PRE = "BN";
  // An empty detail list selects the one-page form: one item and paging off. Otherwise the page
  // size is the same constant that extras() hands to the order's context, and the two must stay
  // equal.
  f.formato.FORM_NROITEMS = detalle.isEmpty() ? 1 : kPorPaginaExtrasFactura;
  f.formato.FORM_PAGINAS = detalle.isEmpty() ? "N" : "S";
  f.formato.FORM_ENTRELINEA = 40;
  f.formato.FORM_FONT = "Arial";
  f.formato.FORM_FSIZE = 9;
  int y = 60;
  // y grows before it is used, so the first item lands at 90 and the seventh at 270. The orders
  // have nine header items, ending at 330, still above the detail row at 400.
  for (const QString& n : encabezado) f.datos.push_back(item_extras_factura(n, 100, y += 30, "N"));
  int x = 60;
  for (const QString& n : detalle) {
    f.datos.push_back(item_extras_factura(n, x, 400, "S"));
    x += 170;
  }
  y = 1850;
  for (const QString& n : cierre) f.datos.push_back(item_extras_factura(n, 1400, y += 25, "N", "S"));
  return f;
}

const QStringList kEncabezadoExtrasFactura = {"PREFIJO",           "NUMERO", "FECHA", "NIT", "CLIENTE NOMBRE",
                                              "TERCERO DIRECCION", "VENCE"};
const QStringList kDetalle = {"NUMERO RENGLON",  "ARTICULO CODIGO",           "ARTICULO DESCRIPCION", "CANTIDAD",
                              "PRECIO UNITARIO", "DESCUENTO ITEM PORCENTAJE", "IVA ITEM MONTO",       "SUBTOTAL ITEM"};
const QStringList kCierre = {"SUBTOTAL", "IVA TOTAL", "TOTAL FACTURA", "SUBTOTAL MAS DESCUENTO ITEM",
                             "SUMA CANTIDADES"};

struct CorridaExtrasFactura {
  double ms = 0;
  int paginas = 0;
};

// One layout drawn and written to PDF.
int dibujar(const FormatoImpresion& f, DatosImpresion d, const QString& ruta, benchmark::State& state, bool paginada) {
  Variante v;
  v.items_pasan = {"TOTAL FACTURA"};
  v.pase_cierre = paginada;
  MotorFormato m(f, v, std::move(d));
  Instantanea pag;
  pag.tamano = QSizeF(8.5, 11);
  m.imprimir(pag);
  // A failed write marks the run as failed but does not leave the function: the page count is
  // still returned and the caller carries on.
  if (!escribir_pdf(pag, ruta)) state.SkipWithError("no se escribió el PDF");
  return pag.paginas();
}

CorridaExtrasFactura factura(kv::test::Entorno& e, const QDir& dir, benchmark::State& state) {
  // Built once and before the timer starts, so the cost of making the layout stays out of the
  // measured time.
  static const FormatoImpresion f = formato_extras_factura(31, kEncabezadoExtrasFactura, kDetalle, kCierre);
  QElapsedTimer r;
  r.start();
  kv::ClientDataSet ds("CImpfactura");
  kv::ventas::ContextoEncabezado c;
  // The call fills ds and also returns the sums, so it has to come before any item is looked up
  // through c.
  c.sumas = kv::ventas::abrir_filas_factura(ds, e.dm->Ketrova, kFacturaExtrasFactura, false, "", false);
  c.filas = &ds;
  DatosImpresion d;
  d.encabezado = [&c](const QString& n) { return kv::ventas::item_encabezado(c, n); };
  d.detalle = {kv::ventas::detalle_factura(ds)};
  CorridaExtrasFactura k;
  k.paginas = dibujar(f, std::move(d), dir.filePath("factura.pdf"), state, true);
  k.ms = r.nsecsElapsed() / 1e6;
  return k;
}

// One timer covers all the extras, reading and drawing alike, and their pages add up in a single
// result. The four layouts are static and made ahead of that timer.
CorridaExtrasFactura extras(kv::test::Entorno& e, const QDir& dir, benchmark::State& state) {
  static const FormatoImpresion orden =
      formato_extras_factura(331, kEncabezadoExtrasFactura + QStringList{"BODEGA", "NOMBRE BODEGA"}, kDetalle, kCierre);
  static const FormatoImpresion boleta = formato_extras_factura(
      84, {"PREFIJO", "NUMERO", "PREMIO", "TEXTO", "TERCERO NOMBRE", "NIT", "NUMERO FACTURA", "TOTAL"});
  static const FormatoImpresion vale = formato_extras_factura(
      30,
      {"NUMERO FACTURA", "NUMERO BARRAS", "FECHA", "NIT", "TOTAL FACTURA", "TOTAL LETRAS", "NUMEROS OTRAS FACTURAS"});
  static const FormatoImpresion certificado =
      formato_extras_factura(82, {"PREFIJO", "NUMERO", "NIT", "TERCERO NOMBRE", "SUBTOTAL", "RETEFUENTE MONTO",
                                  "RETEICA MONTO", "RETEIVA MONTO", "TOTAL LETRAS"});
  QElapsedTimer r;
  r.start();
  CorridaExtrasFactura k;
  int n = 0;
  // With three tickets the names run from extra0.pdf to extra9.pdf: three orders, three tickets,
  // the voucher and three certificates. n restarts at 0 on each call, so a later iteration reuses
  // the same names.
  auto ruta = [&] { return dir.filePath(QString("extra%1.pdf").arg(n++)); };

  for (const char* bodega : kBodegasExtrasFactura) {
    kv::ClientDataSet ds("CImporden");
    kv::ventas::ContextoEncabezado c;
    c.sumas =
        kv::ventas::abrir_filas_factura(ds, e.dm->Ketrova, kFacturaExtrasFactura, false, "", false, QString(bodega));
    c.filas = &ds;
    c.nroitems_formato = kPorPaginaExtrasFactura;
    DatosImpresion d;
    // The order's lookup receives the invoice's lookup as a callback, so both work on this
    // warehouse's rows and sums. The captures refer to objects of this loop pass, which is enough
    // because dibujar() consumes d before the pass ends.
    d.encabezado = [&](const QString& nombre) {
      return kv::ventas::item_encabezado_orden(ds, nombre,
                                               [&](const QString& x) { return kv::ventas::item_encabezado(c, x); });
    };
    kv::impresion::GrupoDetalle g = kv::ventas::detalle_factura(ds);
    // base is a copy of the original function taken before g.valor is replaced. Capturing g by
    // reference instead would make the new function call itself, and g is moved from just below.
    g.valor = [base = g.valor](const QString& nombre, int fila) {
      return kv::ventas::item_detalle_orden(nombre, [&] { return base(nombre, fila); });
    };
    d.detalle = {std::move(g)};
    k.paginas += dibujar(orden, std::move(d), ruta(), state, true);
  }

  kv::ClientDataSet boletas("CImpSort");
  kv::ventas::abrir_sorteo(boletas, e.dm->Ketrova, kFacturaExtrasFactura);
  // 350000 at one ticket per 100000 gives three. Another count would change the number of pages
  // and make the times incomparable, so the run is marked as failed.
  if (boletas.registros() != 3) state.SkipWithError("la factura no ganó tres boletas");
  for (int i = 0; i < boletas.registros(); ++i) {
    DatosImpresion d;
    // i is captured by value to fix the ticket's row, while the data set is shared by reference.
    d.encabezado = [&, i](const QString& nombre) { return kv::ventas::item_sorteo(boletas, i, e.dm->Ketrova, nombre); };
    k.paginas += dibujar(boleta, std::move(d), ruta(), state, false);
  }

  // The orders' data sets held one warehouse each and are gone by now, so the voucher opens the
  // rows of the whole invoice again, with no warehouse argument.
  kv::ClientDataSet filas("CImpfactura");
  kv::ventas::abrir_filas_factura(filas, e.dm->Ketrova, kFacturaExtrasFactura, false, "", false);
  {
    DatosImpresion d;
    d.encabezado = [&](const QString& nombre) {
      return kv::ventas::item_vale(filas, e.dm->Ketrova, kFacturaExtrasFactura, nombre);
    };
    k.paginas += dibujar(vale, std::move(d), ruta(), state, false);
  }

  kv::ClientDataSet cert("CImprcert");
  kv::ventas::abrir_certificado(cert, e.dm->Ketrova, kFacturaExtrasFactura);
  // The three certificates share the data set opened once above; only the kind, captured by value,
  // differs between them.
  for (auto c :
       {kv::ventas::Certificado::Retefuente, kv::ventas::Certificado::Reteica, kv::ventas::Certificado::Reteiva}) {
    DatosImpresion d;
    d.encabezado = [&, c](const QString& nombre) { return kv::ventas::item_certificado(c, cert, nombre); };
    k.paginas += dibujar(certificado, std::move(d), ruta(), state, false);
  }
  k.ms = r.nsecsElapsed() / 1e6;
  return k;
}

void BM_ExtrasFactura200Lineas3Bodegas(benchmark::State& state) {
  kv::test::Entorno& e = entorno_extras_factura();
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  // Times accumulate over the iterations, whereas the page counts keep the last iteration's value,
  // since each one draws the same papers.
  double ms_factura = 0, ms_extras = 0;
  int paginas_factura = 0, paginas_extras = 0;
  int64_t corridas = 0;
  for (auto _ : state) {
    const CorridaExtrasFactura f = factura(e, dir, state);
    const CorridaExtrasFactura x = extras(e, dir, state);
    ms_factura += f.ms;
    ms_extras += x.ms;
    paginas_factura = f.paginas;
    paginas_extras = x.paginas;
    ++corridas;
  }
  // Without a finished iteration the averages below would divide by zero.
  if (!corridas) return;
  const double total = (ms_factura + ms_extras) / double(corridas);
  const double solo_factura = ms_factura / double(corridas);
  const int paginas = paginas_factura + paginas_extras;
  state.counters["paginas"] = paginas;
  state.counters["ms_total"] = total;
  state.counters["ms_por_pagina"] = paginas ? total / paginas : 0;
  state.counters["ms_factura_sola"] = solo_factura;
  // The total includes the invoice itself, so the ratio starts at 1: an invoice of 100 ms with
  // extras of 50 ms gives 1.5.
  state.counters["razon_a_factura"] = solo_factura > 0 ? total / solo_factura : 0;
}
BENCHMARK(BM_ExtrasFactura200Lineas3Bodegas)->Unit(benchmark::kMillisecond);

}  // namespace
