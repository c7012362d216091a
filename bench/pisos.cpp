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

QString factura_importacion_300(int id, const QString& numero) {
  return QString(R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
BEGIN
  INSERT INTO FACTURA_PROFORMA (FAPO_ID, TERC_NIT, TIDO_COD, PREF_PRE, FAPO_NUMERO, FAPO_FECHA, TACA_MONTO, TIMO_COD,
      FAPO_ESTADO, BODE_COD)
    VALUES (%1, '900111222', 137, 'FI', '%2', CURRENT_DATE, 4000, 'USD', 'A', '01');
  WHILE (i <= 300) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '3001');
    INSERT INTO FACTURA_PROFORMA_DET (FAPO_ID, FPDE_ITEM, ARTI_COD, FPDE_CODBAR, BODE_COD, FPDE_CANT, FPDE_UNIDAD,
        FPDE_PRUNITME, FPDE_PRUNIT, FPDE_TRM, FPDE_DTOPORC, FPDE_FLETE, FPDE_IVAPORC, FPDE_IVAMONTO, FPDE_DESC)
      VALUES (%1, :i, :arti, :arti, '01', 3, 'UND', 10, 40000, 4000, 10, 500, 19, 20520, 'ITEM ' || :i);
    i = i + 1;
  END
END)")
      .arg(id)
      .arg(numero);
}

}  // namespace kv::bench
