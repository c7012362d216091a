#include "bench/pisos.h"

#include <QElapsedTimer>
#include <stdexcept>

#include "printing/motor.h"
#include "printing/sistema_impresion.h"

namespace kv::bench {

void razon(benchmark::State& state, double propio, double piso, int veces) {
  state.counters["ms"] = veces ? propio * 1000 / veces : 0;
  state.counters["piso_ms"] = veces ? piso * 1000 / veces : 0;
  state.counters["veces_piso"] = piso > 0 ? propio / piso : 0;
}

double piso_impresion(const kv::impresion::FormatoImpresion& formato, int filas,
                      const kv::impresion::ValorItem& encabezado, const kv::impresion::ValorItem& detalle,
                      int contables, const QString& ruta) {
  using namespace kv::impresion;
  QElapsedTimer reloj;
  reloj.start();
  DatosImpresion d;
  d.encabezado = [encabezado](const QString&) { return encabezado; };
  GrupoDetalle g;
  g.filas = filas;
  g.valor = [detalle](const QString&, int) { return detalle; };
  d.detalle = {std::move(g)};
  Variante v;
  if (contables > 0) {
    d.contabilizacion = [contables](const QString&) {
      std::vector<LineaContable> l(contables);
      for (auto& x : l) {
        x.CUENTA = "143505";
        x.NOMCUENTA = "MERCANCIAS EN ALMACEN";
        x.DEBITO = kv::Decimal(100);
      }
      return l;
    };
    v.libros = {"C", "N"};
  }
  v.repetir_lineas = true;
  MotorFormato m(formato, v, std::move(d));
  Instantanea r;
  r.tamano = QSizeF(8.5, 11);
  m.imprimir(r);
  if (!escribir_pdf(r, ruta)) throw std::runtime_error("no se pudo escribir el PDF del piso");
  return reloj.nsecsElapsed() / 1e9;
}

}  // namespace kv::bench
