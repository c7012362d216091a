// Article labels to PDF: 300 labels on a layout of 3 across and 10 down (10 letter pages), each with its code,
// description, price, Code 39 and QR, drawn and written to the file. Goal: under 20 ms per page.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "articles/imprarticulo.h"
#include "printing/formato.h"
#include "printing/instantanea.h"
#include "printing/sistema_impresion.h"

namespace {

using kv::rotulos::Valor;

// Builds the layout in memory, so no database takes part. The item names must match those the
// label functions below compare with; a name they don't know gets a default-made value.
kv::impresion::FormatoImpresion formato_rotulos() {
  kv::impresion::FormatoImpresion f;
  f.formato.TIDO_COD = 36;
  f.formato.FORM_NROITEMS = 3;
  f.formato.FORM_ENTRELINEA = 500;
  f.formato.FORM_FSIZE = 200;
  f.formato.FORM_FONT = "Arial";
  auto dato = [&](const char* nombre, int x, int y, int largo, int tamano) {
    kv::impresion::DatoFormato d;
    d.DAFO_DATO = nombre;
    d.DAFO_IMPRIME = "S";
    d.DAFO_REPITE = "N";
    d.DAFO_POSX = x;
    d.DAFO_POSY = y;
    d.DAFO_LONG = largo;
    d.DAFO_INI = 1;
    d.DAFO_FSIZE = tamano;
    f.datos.push_back(d);
  };
  dato("CODIGO", 24, 40, 15, 10);
  dato("DESCRIPCION", 24, 70, 28, 7);
  dato("PRECIO", 470, 40, 0, 11);
  dato("IMAGEN BARRAS INTERNO", 24, 90, 0, 0);
  dato("CODIGO QR", 330, 56, 140, 130);
  kv::impresion::LineaFormato l;
  l.FOLI_TIPO = "C";
  l.FOLI_POSX = 8;
  l.FOLI_POSY = 6;
  l.FOLI_X = 484;
  l.FOLI_Y = 188;
  f.lineas.push_back(l);
  return f;
}

void BM_Rotulos300APdf(benchmark::State& state) {
  const auto f = formato_rotulos();
  std::vector<kv::rotulos::Valores> rotulos;
  // One function per label, called by item name only while drawing, so building the values, QR
  // text included, counts in the timed part. Each copies i because the loop is over by then. Label
  // 0 is A10000 at 1000, label 299 is A10299 at 1299.
  for (int i = 0; i < 300; ++i)
    rotulos.push_back([i](const QString& item) {
      const QString codigo = QString("A%1").arg(10000 + i);
      Valor v;
      if (item == "CODIGO" || item == "DESCRIPCION") {
        v.tipo = Valor::Tipo::Texto;
        v.texto = item == "CODIGO" ? codigo : "ARTICULO DE PRUEBA " + codigo;
      } else if (item == "PRECIO") {
        v.tipo = Valor::Tipo::Numero;
        v.numero = kv::Decimal(1000 + i);
        v.moneda = true;
      } else if (item == "IMAGEN BARRAS INTERNO") {
        v.tipo = Valor::Tipo::Code39;
        v.texto = codigo;
      } else if (item == "CODIGO QR") {
        v.tipo = Valor::Tipo::Qr;
        v.texto = kv::rotulos::texto_qr(
            {codigo, "ARTICULO DE PRUEBA", "UND", "", "GRUPO", "MARCA", "1000", "2026/12/15", ""}, {});
      }
      return v;
    });
  QTemporaryDir dir;
  int paginas = 0;
  for (auto _ : state) {
    QElapsedTimer reloj;
    reloj.start();
    // A fresh object each round, so the page count read below is this round's alone.
    kv::impresion::Instantanea r;
    r.tamano = QSizeF(8.5, 11);
    kv::rotulos::dibujar(r, f, {1, 1, QLocale::c()}, rotulos);
    // Writing is timed too, and each round reuses the same path in the temporary directory. A
    // failure ends the run before the page counter is set.
    if (!kv::impresion::escribir_pdf(r, dir.filePath("rotulos.pdf"))) {
      state.SkipWithError("no se pudo escribir el PDF");
      return;
    }
    paginas = r.paginas();
    // Nanoseconds to seconds, the unit manual timing expects.
    state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
  }
  state.counters["paginas"] = paginas;
}

// The time reported is for all 300 labels: at 30 to a page that is 10 pages, so 20 ms per page
// means 200 ms per iteration.
BENCHMARK(BM_Rotulos300APdf)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
