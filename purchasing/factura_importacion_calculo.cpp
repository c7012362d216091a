#include "purchasing/factura_importacion_calculo.h"

#include <stdexcept>

namespace kv::importacion {

namespace {

// q = n / d rounded to an integer, halves to even (d > 0).
__int128 dividido_par(__int128 n, __int128 d) {
  __int128 q = n / d;
  __int128 r = n % d;
  if (r < 0) r = -r;
  const __int128 doble = 2 * r;
  if (doble > d || (doble == d && (q % 2 != 0))) q += n < 0 ? -1 : 1;
  return q;
}

Decimal de_crudo(__int128 v) {
  if (v > INT64_MAX || v < INT64_MIN) throw std::overflow_error("Valor numérico fuera de rango");
  return Decimal::fromRaw(int64_t(v));
}

}  // namespace

Decimal producto(Decimal a, Decimal b) { return de_crudo(dividido_par(__int128(a.raw()) * b.raw(), Decimal::kScale)); }

Decimal cociente(Decimal a, Decimal b) {
  if (b.esCero()) throw std::domain_error("División por cero");
  __int128 n = __int128(a.raw()) * Decimal::kScale;
  __int128 d = b.raw();
  if (d < 0) {
    n = -n;
    d = -d;
  }
  return de_crudo(dividido_par(n, d));
}

Decimal redondeo_totales(Decimal x, int n) {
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
  const Decimal neto = Decimal(1) - cociente(it.dtoporc, ciento);
  it.dtomonto = cociente(producto(it.prunitme, it.dtoporc), ciento);
  it.fob = producto(producto(it.cant, it.prunitme), neto);
  it.totmon = it.fob;
  it.total =
      producto(producto(producto(it.cant, it.prunitme), tasa), neto) + it.flete + it.seguro + it.otrogto + it.ivamonto;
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
  if (pie.dtomonto.esCero()) pie.dtomonto = R(cociente(producto(pie.dtoporc, m - s.consumo), Decimal(100)));
  if (m < pie.dtomonto) pie.dtomonto = Decimal();
  if (!m.esCero()) {
    if (m - s.consumo <= Decimal()) pie.ivamonto = Decimal();
    if (op.descuento_por_item && s.hay_items) {
      pie.dtomonto = s.dtoit;
      m = m + pie.dtomonto;
    }
  }
  pie.mercancia = R(m);
  pie.totgtos = suma_gastos;
}

}  // namespace kv::importacion
