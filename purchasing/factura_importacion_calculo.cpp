/*
 * Works out an import invoice in fixed point, in two steps that do not call each other.
 * calcule_item completes one item from its stored fields and the rate; calcule_totales takes sums
 * already made over the items and fills the foot, rounding some of its figures with R.
 */
#include "purchasing/factura_importacion_calculo.h"

namespace kv::importacion {

namespace {

Decimal producto_importacion(Decimal a, Decimal b) { return Decimal::producto(a, b, Redondeo::MitadPar); }
Decimal cociente_importacion(Decimal a, Decimal b) { return Decimal::cociente(a, b, Redondeo::MitadPar); }

}  // namespace

Decimal redondeo_totales(Decimal x, int n) {
  // n counts powers of ten and redondeado counts decimals, hence the change of sign after n is
  // held between -kPlaces and 14.
  if (n < -Decimal::kPlaces) n = -Decimal::kPlaces;
  if (n > 14) n = 14;
  return x.redondeado(-n, Redondeo::MitadPar);
}

int redondeo_configurado(const QString& valor, bool* valido) {
  bool ok = false;
  const int n = valor.trimmed().toInt(&ok);
  if (valido) *valido = ok;
  return ok ? n : 0;
}

void calcule_item(ItemImportacion& it, Decimal tasa) {
  const Decimal ciento(100);
  // The factor itself has four decimals: 12.345 % gives 0.1234 (half to even), so 0.8766 is
  // charged.
  const Decimal neto = Decimal(1) - cociente_importacion(it.dtoporc, ciento);
  it.dtomonto = cociente_importacion(producto_importacion(it.prunitme, it.dtoporc), ciento);
  it.fob = producto_importacion(producto_importacion(it.cant, it.prunitme), neto);
  it.totmon = it.fob;
  it.total = producto_importacion(producto_importacion(producto_importacion(it.cant, it.prunitme), tasa), neto) +
             it.flete + it.seguro + it.otrogto + it.ivamonto;
}

void calcule_totales(const SumasImportacion& s, PieImportacion& pie, const OpcionesPie& op, Decimal suma_gastos) {
  const auto R = [&](Decimal x) { return redondeo_totales(x, op.redondeo); };
  pie.total = R(s.total);
  Decimal m = s.total - s.iva - s.aranc;
  pie.fletes = s.hay_items ? s.flete : Decimal();
  pie.seguros = s.hay_items ? s.seguro : Decimal();
  pie.otros = s.hay_items ? s.otros : Decimal();
  m = m - pie.fletes - pie.seguros - pie.otros;
  pie.fob = s.fob;
  if (op.fomento && s.hay_items) pie.extra = -s.consumo;
  // A stored amount wins over the percent. With m 1,000.00, consumption 200.00 and 5 %, a zero
  // amount becomes 40.00 before R.
  if (pie.dtomonto.esCero())
    pie.dtomonto = R(cociente_importacion(producto_importacion(pie.dtoporc, m - s.consumo), Decimal(100)));
  if (m < pie.dtomonto) pie.dtomonto = Decimal();
  if (!m.esCero()) {
    if (m - s.consumo <= Decimal()) pie.ivamonto = Decimal();
    if (op.descuento_por_item && s.hay_items) {
      // The item discounts replace the foot discount and go back into m: 900.00 and 100.00 show
      // 1,000.00.
      pie.dtomonto = s.dtoit;
      m = m + pie.dtomonto;
    }
  }
  pie.mercancia = R(m);
  pie.totgtos = suma_gastos;
}

}  // namespace kv::importacion
