// The floors the document benchmarks measure themselves against in the same run, and how they report the ratio:
// their own time, the floor's ("piso_ms") and how many times the floor it took ("veces_piso"). Example: a print to
// PDF against the engine drawing the same pages from constant item values.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "data/fb.h"
#include "data/ventanas.h"
#include "printing/formato.h"
#include "printing/valores.h"
#include "tests/support/dialogos_guionados.h"

namespace kv::bench {

// Seconds opening the print window `clase` by its registered name and writing its PDF take, `ajustar` setting it
// up first as the user would (inside the clock); `paginas` gets the pages it printed and `revisar` checks it outside
// the clock before it closes. `que` names the document in the errors, with what `dialogos` showed.
template <class V>
double impresion_pdf(const char* clase, const char* que, const kv::test::DialogosGuionados& dialogos, int& paginas,
                     const std::function<void(V&)>& ajustar = {}, const std::function<void(V&)>& revisar = {}) {
  QElapsedTimer reloj;
  reloj.start();
  QPointer<V> w = qobject_cast<V*>(kv::crear_ventana(clase, nullptr));
  if (!w) throw std::runtime_error(std::string("la impresión ") + que + " no abrió");
  if (ajustar) ajustar(*w);
  const QString pdf = w->generar_pdf();
  const double s = reloj.nsecsElapsed() / 1e9;
  if (pdf.isEmpty())
    throw std::runtime_error(("no se escribió el PDF: " + dialogos.textos().join(" | ")).toStdString());
  paginas = w->paginas_impresas();
  if (revisar) revisar(*w);
  delete w.data();
  return s;
}

// Seconds opening the view `clase` by its registered name and showing it take; `leer` reads the window outside the
// clock before it closes. `que` names the document in the error.
template <class V>
double vista_abierta(const char* clase, const char* que, const std::function<void(V&)>& leer) {
  QElapsedTimer reloj;
  reloj.start();
  QPointer<V> w = qobject_cast<V*>(kv::crear_ventana(clase, nullptr));
  if (!w) throw std::runtime_error(std::string("la vista ") + que + " no abrió");
  w->show();
  QApplication::processEvents();
  const double s = reloj.nsecsElapsed() / 1e9;
  leer(*w);
  delete w.data();
  return s;
}

// Per-run averages of `veces` runs that took `propio` seconds against their floors' `piso`.
void razon(benchmark::State& state, double propio, double piso, int veces);

// Seconds `trabajo` takes.
template <class F>
double segundos(F&& trabajo) {
  QElapsedTimer reloj;
  reloj.start();
  trabajo();
  return reloj.nsecsElapsed() / 1e9;
}

// The rounds of a benchmark against its floor, measured in the same round so both see the same machine: `ronda`
// does the round's own work and returns the seconds that count (what it prepares or checks outside its clock does
// not), then `piso` returns the floor's seconds. The round's time is its own; `razon` reports the averages.
void contra_piso(benchmark::State& state, const std::function<double()>& ronda, const std::function<double()>& piso);

// Seconds of one round: its own work's and its floor's.
struct Medida {
  double propio = 0;
  double piso = 0;
};

// The same, for rounds whose floor needs what the round's own work left: `ronda` measures both.
void contra_piso(benchmark::State& state, const std::function<Medida()>& ronda);

// Seconds the engine takes to draw `formato` with `filas` detail rows of the constant `detalle` under the constant
// `encabezado` (and `contables` posting lines of each book when not 0) and to write the PDF at `ruta`.
double piso_impresion(const kv::impresion::FormatoImpresion& formato, int filas,
                      const kv::impresion::ValorItem& encabezado, const kv::impresion::ValorItem& detalle,
                      int contables, const QString& ruta);

// Seconds plain prepared statements take to write again, in one transaction, the voucher that posting document
// `id` of type `tiporef` made: its header (type `tico`, prefix `prefijo`, number `numero`, pointing at type
// 9000 + `tiporef` so it is not the document's) and its lines of both books. Reading them is outside the clock.
double piso_comprobante(kv::Attachment& db, int tiporef, int id, const QString& tico, const QString& prefijo,
                        const QString& numero);

// Seconds plain prepared statements take to read, in one read-only transaction, the rows `consultas` give for `id`
// (their one parameter), every value taken.
double piso_lectura(kv::Attachment& db, std::initializer_list<const char*> consultas, int id);

// Seconds the least any view of a document's rows must do: the rows `consultas` give for `id` (every parameter of
// theirs bound to it) read by plain prepared statements in one read-only transaction, every value taken, and the
// last one's rows (the lines) shown once in a bare QTableView. A view's benchmark names here the reads its window
// shows: the header, the names it looks up (supplier, warehouse), its figures of other rows (a line's last cost) and
// the lines with their warehouse's name.
double piso_vista(kv::Attachment& db, std::initializer_list<const char*> consultas, int id);

// Seconds the send mark a safe route takes and releases around each send takes by plain statements, `envio` (the
// floor's own read, POST and write-back) run between: the document's row of its kind's table of marks
// (kv::fe::ClaseFe::marcas) inserted in one transaction and deleted in another, each committed (with forced writes,
// two commits that wait for the disk).
double con_marca_envio(kv::Attachment& db, int tipo, long long id, const std::function<void()>& envio);

// The rows a purchase invoice's electronic routes write, by one plain prepared statement over its id: each line's
// code, description, unit, quantity, price, discount, taxes and total, beside the invoice's number, dates, totals,
// withholdings and notes and the supplier's name, address, city, telephone and e-mail (not the print procedure's
// hundred columns a row). The floor of a route is this read, the route's call or POST and a plain write-back.
extern const char* const kFilasSoporte;

// The EXECUTE BLOCK of an open dollar import invoice (type 137, prefix FI, supplier 900111222) of 300 items over
// the demo's articles at 4,000 pesos a dollar, with the id and number given.
QString factura_importacion_300(int id, const QString& numero);

}  // namespace kv::bench
