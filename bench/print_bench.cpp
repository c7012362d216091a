// Print-layout engine: a 3-page document (60 detail lines, a logo, boxes, fixed texts, header and closing
// items, posting lines) drawn on its layout and written to PDF, against the floor: the same texts, lines,
// boxes and logo drawn straight with QPainter into a PDF, with no layout logic. Reports ms per page and
// the ratio to the floor (goal: under 20 ms per page and within 2x the floor).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>

#include "printing/motor.h"
#include "printing/sistema_impresion.h"

using namespace kv::impresion;
using kv::Decimal;

namespace {

// Times the print engine against a hand-drawn floor. The format, the detail rows and the posting
// lines are built once as plain data, and both ways of printing read the same rows, postings,
// fixed texts and logo. The engine takes a format plus callbacks that answer by item name, while
// the floor repeats the same coordinates as literal numbers. A change to a position, a text or the
// page size on one side therefore has to be made on the other, or the ratio compares different
// work.
constexpr int kLineasPrint = 60;
constexpr int kPorPaginaPrint = 22;  // 60 lines: 3 pages
constexpr int kContables = 6;

// Draws a 64 by 64 logo in memory and returns it as PNG bytes, so the benchmark depends on no
// image file. The format carries the bytes as they are; the floor decodes them into a QImage
// before its timing starts.
QByteArray logo_png() {
  QImage img(64, 64, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.fillRect(4, 4, 56, 56, QColor(20, 70, 140));
  p.fillRect(16, 14, 8, 36, Qt::white);
  // The painter must let go of the image before it is encoded below.
  p.end();
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

// Fills one data item of the format. Passing "S" as liquida also sets DAFO_POSYVAR to "S"; any
// other value leaves it at "N", so the two flags cannot be set apart through this helper.
DatoFormato item_print(const QString& nombre, int x, int y, const QString& repite, int longitud,
                       const QString& liquida = "N") {
  DatoFormato d;
  d.DAFO_DATO = nombre;
  d.DAFO_IMPRIME = "S";
  d.DAFO_POSX = x;
  d.DAFO_POSY = y;
  d.DAFO_LONG = longitud;
  d.DAFO_REPITE = repite;
  d.DAFO_LIQUIDA = liquida;
  d.DAFO_POSYVAR = liquida == "S" ? "S" : "N";
  d.DAFO_FORMATO = "2";
  return d;
}

// Fills one fixed element. For boxes, the line and the logo, dx and dy are extents from the
// position, not end points: the line at x = 40 with dx = 1420 ends at 1460, which is where the
// floor draws it. Texts pass 0 for both.
LineaFormato figura(const QString& tipo, int x, int y, int dx, int dy, const QString& texto = {}) {
  LineaFormato l;
  l.FOLI_TIPO = tipo;
  l.FOLI_POSX = x;
  l.FOLI_POSY = y;
  l.FOLI_X = dx;
  l.FOLI_Y = dy;
  l.FOLI_CADENA = texto;
  return l;
}

const QStringList kEncabezadoPrint = {"NOMBRE COMPANIA", "NIT COMPANIA", "DIR COMPANIA",   "TELS COMPANIA", "PREFIJO",
                                      "NUMERO",          "FECHA",        "TERCERO NOMBRE", "NIT",           "CONCEPTO"};
const QStringList kFijos = {
    "FACTURA DE VENTA", "Cliente:", "NIT:", "Concepto:", "Código", "Descripción", "Cantidad", "Valor"};

// Builds the layout that the engine interprets. Its rows per page, its 40-unit line step, its font
// and its size match those of correr_piso_print, which keeps the two outputs comparable.
FormatoImpresion formato_print() {
  FormatoImpresion f;
  f.formato.TIDO_COD = 31;
  f.formato.PREF_PRE = "BN";
  f.formato.FORM_NROITEMS = kPorPaginaPrint;
  f.formato.FORM_PAGINAS = "S";
  f.formato.FORM_ENTRELINEA = 40;
  f.formato.FORM_FONT = "Arial";
  f.formato.FORM_FSIZE = 9;
  LineaFormato logo = figura("G", 60, 50, 150, 155);
  logo.FOLI_IMAGEN = logo_png();
  f.lineas = {logo, figura("C", 40, 30, 1420, 200), figura("C", 40, 250, 1420, 170), figura("C", 40, 440, 1420, 940),
              figura("L", 40, 500, 1420, 0)};
  // Fixed texts stand 170 units apart on one line: the first at x = 60, the eighth at 60 + 170 * 7
  // = 1250.
  for (int i = 0; i < kFijos.size(); ++i) f.lineas.push_back(figura("T", 60 + 170 * i, 480, 0, 0, kFijos[i]));
  // Header items alternate between two columns, x = 240 for even i and 840 for odd, and each one
  // is 35 units lower than the last. Item 9 falls at x = 840, y = 80 + 315 = 395. The floor
  // computes the same positions.
  for (int i = 0; i < kEncabezadoPrint.size(); ++i)
    f.datos.push_back(item_print(kEncabezadoPrint[i], 240 + 600 * (i % 2), 80 + 35 * i, "N", 40));
  // These four names are the ones the detail callback in correr_motor answers; a name changed here
  // must change there too, or the callback returns nada for it.
  f.datos.push_back(item_print("CODIGO", 60, 540, "S", 12));
  f.datos.push_back(item_print("DESCRIPCION", 260, 540, "S", 40));
  f.datos.push_back(item_print("CANTIDAD", 1000, 540, "S", 0));
  f.datos.push_back(item_print("VALOR", 1440, 540, "S", 0));
  f.datos.push_back(item_print("CUENTA CONTABLE", 60, 1400, "S", 12));
  f.datos.push_back(item_print("DEBITO CONTABLE", 1000, 1400, "S", 0));
  f.datos.push_back(item_print("CREDITO CONTABLE", 1440, 1400, "S", 0));
  f.datos.push_back(item_print("TOTAL FACTURA", 1440, 1800, "N", 12, "S"));
  f.datos.push_back(item_print("TOTAL LETRAS", 60, 1850, "N", 90, "S"));
  return f;
}

struct Fila {
  QString codigo, descripcion;
  Decimal cantidad, valor;
};

// Builds the detail rows from their index alone, so each run prints the same text. Row 0 is
// ART00001 with quantity 1; quantities run from 1 to 7 and start again, so row 7 has quantity 1
// once more.
std::vector<Fila> filas() {
  std::vector<Fila> r;
  for (int i = 0; i < kLineasPrint; ++i)
    r.push_back({QString("ART%1").arg(i + 1, 5, 10, QChar('0')), QString("ARTICULO DE PRUEBA NUMERO %1").arg(i + 1),
                 Decimal(1 + i % 7), Decimal::fromRaw(12345000LL * (i + 1))});
  return r;
}

// Builds accounts 413501 to 413506 with debits of 1000 to 6000. The credit is set to zero rather
// than left unset because the floor dereferences both amounts without checking them.
std::vector<LineaContable> contables() {
  std::vector<LineaContable> r;
  for (int i = 0; i < kContables; ++i) {
    LineaContable l;
    l.CUENTA = QString("4135%1").arg(i + 1, 2, 10, QChar('0'));
    l.DEBITO = Decimal(1000 * (i + 1));
    l.CREDITO = Decimal(0);
    r.push_back(l);
  }
  return r;
}

// Prints one document through the engine and returns its page count. The engine first draws into
// an Instantanea, which is then written out as a PDF, so a caller's timing covers both the layout
// and the writing. A PDF that cannot be written raises an exception instead of counting as a run.
int correr_motor(const FormatoImpresion& f, const std::vector<Fila>& fs, const std::vector<LineaContable>& cs,
                 const QString& ruta) {
  Variante v;
  v.texto = FormaTexto::Completa;
  v.numero = FormaNumero::VacioOmitido;
  v.items_pasan = {"TOTAL FACTURA"};
  v.libros = {"C"};
  DatosImpresion d;
  // Answers for every item outside the detail: one amount for TOTAL FACTURA, and for anything else
  // its own name followed by " DE PRUEBA", the same text the floor composes.
  d.encabezado = [](const QString& n) {
    if (n == "TOTAL FACTURA") return ValorItem::numero(Decimal(987654321), true);
    return ValorItem::texto(n + " DE PRUEBA");
  };
  GrupoDetalle g;
  g.filas = int(fs.size());
  // Captures the rows by reference, so the caller's vector must outlive the call to imprimir. The
  // index is the row's position in that vector, from 0 to g.filas - 1.
  g.valor = [&fs](const QString& n, int i) {
    const Fila& x = fs[size_t(i)];
    if (n == "CODIGO") return ValorItem::texto(x.codigo);
    if (n == "DESCRIPCION") return ValorItem::texto(x.descripcion);
    if (n == "CANTIDAD") return ValorItem::numero(x.cantidad);
    if (n == "VALOR") return ValorItem::numero(x.valor);
    return ValorItem::nada();
  };
  d.detalle = {g};
  // Returns a fresh copy of the same postings whatever argument it is given.
  d.contabilizacion = [&cs](const QString&) { return cs; };
  // The data is moved into the engine, so d must not be used after this line.
  MotorFormato m(f, v, std::move(d));
  Instantanea r;
  // Letter size in inches, the same page the floor sets on its PDF writer.
  r.tamano = QSizeF(8.5, 11);
  m.imprimir(r);
  if (!escribir_pdf(r, ruta)) throw std::runtime_error("no se pudo escribir el PDF");
  return r.paginas();
}

// The floor: the same content at fixed positions, drawn straight.
void correr_piso_print(const std::vector<Fila>& fs, const std::vector<LineaContable>& cs, const QImage& logo,
                       const QString& ruta) {
  // At 1200 dots per inch a layout unit is 0.0057 * 1200 = 6.84 dots across and 0.0055 * 1200 =
  // 6.6 dots down. Layout x = 60 is therefore 410.4 dots from the left edge.
  const double ppp = 1200;
  const double ex = 0.0057 * ppp, ey = 0.0055 * ppp;
  QPdfWriter w(ruta);
  w.setResolution(int(ppp));
  // With zero margins the painter's origin is the corner of the sheet, so positions need no
  // offset. The layout is set before the painter opens the first page.
  w.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
  QPainter p(&w);
  QFont fuente("Arial");
  fuente.setPointSizeF(9);
  p.setFont(fuente);
  QPen pen(Qt::black);
  pen.setWidthF(2);
  p.setPen(pen);
  // Draws text that ends at x. The width is measured with metrics for the PDF device; metrics for
  // the screen would give widths at another resolution and shift the amounts.
  auto derecha = [&](double x, double y, const QString& t) {
    p.drawText(QPointF(x - QFontMetricsF(p.font(), &w).horizontalAdvance(t), y), t);
  };
  auto encabezado = [&] {
    p.drawImage(QRectF(60 * ex, 50 * ey, 150 * ex, 155 * ey), logo);
    p.drawRect(QRectF(40 * ex, 30 * ey, 1420 * ex, 200 * ey));
    p.drawRect(QRectF(40 * ex, 250 * ey, 1420 * ex, 170 * ey));
    p.drawRect(QRectF(40 * ex, 440 * ey, 1420 * ex, 940 * ey));
    p.drawLine(QPointF(40 * ex, 500 * ey), QPointF(1460 * ex, 500 * ey));
    for (int i = 0; i < kFijos.size(); ++i) p.drawText(QPointF((60 + 170 * i) * ex, 480 * ey), kFijos[i]);
    for (int i = 0; i < kEncabezadoPrint.size(); ++i)
      p.drawText(QPointF((240 + 600 * (i % 2)) * ex, (80 + 35 * i) * ey), kEncabezadoPrint[i] + " DE PRUEBA");
  };
  encabezado();
  int linea = 0;
  for (size_t i = 0; i < fs.size(); ++i) {
    // The check comes before the row is drawn, so breaks fall at i = 22 and i = 44, and a last
    // page that is exactly full would not be followed by an empty one.
    if (linea == kPorPaginaPrint) {
      p.drawText(QPointF(1340 * ex, 1800 * ey), "PASAN");
      w.newPage();
      encabezado();
      linea = 0;
    }
    const double y = (540 + 40 * linea) * ey;
    p.drawText(QPointF(60 * ex, y), fs[i].codigo);
    p.drawText(QPointF(260 * ex, y), fs[i].descripcion);
    derecha(1000 * ex, y, fs[i].cantidad.toGrouped(2));
    derecha(1440 * ex, y, fs[i].valor.toGrouped(2));
    ++linea;
  }
  for (size_t i = 0; i < cs.size(); ++i) {
    const double y = (1400 + 40 * (i + 1)) * ey;
    p.drawText(QPointF(60 * ex, y), cs[i].CUENTA);
    derecha(1000 * ex, y, cs[i].DEBITO->toGrouped(2));
    derecha(1440 * ex, y, cs[i].CREDITO->toGrouped(2));
  }
  derecha(1440 * ex, (1800 + 40 * linea) * ey, "$987,654,321.00");
  p.drawText(QPointF(60 * ex, (1850 + 40 * linea) * ey), "TOTAL LETRAS DE PRUEBA");
  // Ending the painter finishes the PDF, which keeps that cost inside the callers' timing.
  p.end();
}

// Returns the floor's milliseconds per document, measured on the first call and kept for the rest
// of the process, since the library may run the benchmark function more than once. It takes the
// median of 15 runs, t[7] after sorting, so a few slow runs do not move it.
double piso_ms() {
  static double ms = [] {
    QTemporaryDir dir;
    const auto fs = filas();
    const auto cs = contables();
    const QImage logo = QImage::fromData(logo_png());
    std::vector<double> t;
    for (int i = 0; i < 15; ++i) {
      QElapsedTimer r;
      r.start();
      correr_piso_print(fs, cs, logo, dir.filePath("piso.pdf"));
      t.push_back(r.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  }();
  return ms;
}

// Times each engine run with its own clock to derive the extra counters. The format and rows are
// built before the loop and stay out of the timing.
void BM_ImpresionFormatoPdf(benchmark::State& state) {
  QTemporaryDir dir;
  const FormatoImpresion f = formato_print();
  const auto fs = filas();
  const auto cs = contables();
  const QString ruta = dir.filePath("formato.pdf");
  int paginas = 0;
  double total_ms = 0;
  int64_t corridas = 0;
  for (auto _ : state) {
    QElapsedTimer r;
    r.start();
    paginas = correr_motor(f, fs, cs, ruta);
    total_ms += r.nsecsElapsed() / 1e6;
    ++corridas;
  }
  const double por_corrida = corridas ? total_ms / double(corridas) : 0;
  state.counters["paginas"] = paginas;
  state.counters["ms_por_pagina"] = paginas ? por_corrida / paginas : 0;
  // Divides the engine's mean by the floor's median. The floor is first measured here, after the
  // loop, so its 15 runs do not enter the engine's time.
  state.counters["razon_piso"] = por_corrida / piso_ms();
}
BENCHMARK(BM_ImpresionFormatoPdf)->Unit(benchmark::kMillisecond);

void BM_ImpresionPisoQPainter(benchmark::State& state) {
  QTemporaryDir dir;
  const auto fs = filas();
  const auto cs = contables();
  const QImage logo = QImage::fromData(logo_png());
  double total_ms = 0;
  int64_t corridas = 0;
  for (auto _ : state) {
    QElapsedTimer r;
    r.start();
    correr_piso_print(fs, cs, logo, dir.filePath("piso.pdf"));
    total_ms += r.nsecsElapsed() / 1e6;
    ++corridas;
  }
  // The floor returns no page count, so 3 is written out: 60 rows at 22 per page make pages of 22,
  // 22 and 16. It must change along with either constant.
  state.counters["ms_por_pagina"] = corridas ? total_ms / double(corridas) / 3 : 0;
}
BENCHMARK(BM_ImpresionPisoQPainter)->Unit(benchmark::kMillisecond);

}  // namespace
