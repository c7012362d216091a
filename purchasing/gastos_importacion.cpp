/*
 * Keeps an expense line's amounts consistent as its fields change. Changes flow one way: bases or
 * foreign value set the value, and valor_cambiado spreads it to the settlement column, the
 * withholding base, source withholding and ICA. VAT and CREE amounts wait for their own rules, so
 * a caller that changes their inputs must run those too.
 */
#include "purchasing/gastos_importacion.h"

namespace kv::importacion {

namespace {

// x × p / d, the product and the quotient each to four decimals, halves to even.
Decimal parte(Decimal x, Decimal p, int d) {
  // Multiplying first keeps precision: 1,100.00 at 9.66 per thousand gives 10.6260, while 9.66 /
  // 1000 rounded first to 0.0097 would give 10.6700.
  return Decimal::cociente(Decimal::producto(x, p, Redondeo::MitadPar), Decimal(d), Redondeo::MitadPar);
}

}  // namespace

void bases_cambiadas(GastoImportacion& g, const TipoGastoLinea& tipo) {
  g.valor = g.baseex + g.basegr;
  valor_cambiado(g, tipo);
}

void valor_cambiado(GastoImportacion& g, const TipoGastoLinea& tipo) {
  g.valorcub = g.valorcpes = g.valorcant = g.valorval = Decimal();
  switch (tipo.liquidacion) {
    case 'C':
      g.valorcub = g.valor;
      break;
    case 'P':
      g.valorcpes = g.valor;
      break;
    case 'T':
      g.valorcant = g.valor;
      break;
    default:
      g.valorval = g.valor;
      break;
  }
  g.totimptos = tipo.aplica_impuestos ? g.valor : Decimal();
  g.baseret = g.valor;
  g.rtftemonto = parte(g.valor, g.rtfteporc, 100);
  g.rticamonto = parte(g.valor, g.rticaporc, 1000);
}

// A base typed by hand refigures source withholding alone; ICA follows it when reteica_cambiada
// runs.
void base_retencion_cambiada(GastoImportacion& g) { g.rtftemonto = parte(g.baseret, g.rtfteporc, 100); }

void retefuente_cambiada(GastoImportacion& g) { base_retencion_cambiada(g); }

void reteica_cambiada(GastoImportacion& g) { g.rticamonto = parte(g.baseret, g.rticaporc, 1000); }

void cree_cambiado(GastoImportacion& g) { g.rtcreem = parte(g.valor, g.rtcree, 100); }

void reteiva_cambiada(GastoImportacion& g) {
  if (!g.rtivaporc) g.rtivaporc = Decimal();
  g.rtivamonto = parte(g.ivamonto, *g.rtivaporc, 100);
}

void iva_cambiado(GastoImportacion& g) {
  // The test must precede reteiva_cambiada, which turns an empty percent into 0 and so makes it
  // present.
  if (g.rtivaporc) g.ivamonto = parte(g.basegr, g.ivaporc, 100);
  reteiva_cambiada(g);
}

void valor_moneda_cambiado(GastoImportacion& g, Decimal tasa, const TipoGastoLinea& tipo) {
  if (tasa.esCero()) return;
  g.valor = Decimal::producto(g.valormon, tasa, Redondeo::MitadPar);
  valor_cambiado(g, tipo);
}

Decimal neto_gasto(const GastoImportacion& g) {
  return g.valor + g.ivamonto - g.rtftemonto - g.rtivamonto - g.rticamonto;
}

Decimal total_con_iva(const GastoImportacion& g) { return g.valor + g.ivamonto; }

}  // namespace kv::importacion
