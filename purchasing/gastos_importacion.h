// The figures of an import invoice's expense line (FACTURA_PROFORMA_GASTOS) as plain functions of fixed-point
// values: each rule runs when its field changes and runs the rules of the fields it sets, every product and quotient
// brought back to four decimals with halves to even. The entry panel of TFconsfactpro calls them; nothing here reads
// or writes the database.
// Example: exempt 100.00 and taxed 1,000.00 give a value and a withholding base of 1,100.00; at 2.5 % of
// withholding at source and 9.66 per thousand of ICA its amounts are 27.5000 and 10.6260; VAT 19 % gives 190.00 and
// a VAT withholding of 15 % of it 28.50, so "Neto:" is 1,223.3740 (the CREE withholding stays out of it).
#pragma once

#include <optional>

#include "data/decimal.h"

namespace kv::importacion {

// What a line takes of its expense type: the settlement basis ('C' volume, 'P' weight, 'T' quantity, 'V' unit
// value) and whether it carries taxes.
struct TipoGastoLinea {
  char liquidacion = 'V';
  bool aplica_impuestos = false;
};

struct GastoImportacion {
  Decimal baseex, basegr, valor;
  Decimal valorcub, valorcpes, valorcant, valorval;  // the value under its type's basis, the others 0
  Decimal baseret;
  Decimal ivaporc, ivamonto;
  Decimal rtfteporc, rtftemonto;
  std::optional<Decimal> rtivaporc = Decimal();  // empty: the VAT is not figured from its percent
  Decimal rtivamonto;
  Decimal rticaporc, rticamonto;  // ICA per thousand
  Decimal rtcree, rtcreem;
  Decimal totimptos;  // the value when the type carries taxes
  Decimal valormon;   // the value in foreign currency
};

// An exempt or taxed base changed: value = both bases, and the withholding base with it.
void bases_cambiadas(GastoImportacion& g, const TipoGastoLinea& tipo);
// The value changed, or the type: the value goes under the type's settlement column (the other three emptied) and
// the withholdings at source and ICA are figured again on it.
void valor_cambiado(GastoImportacion& g, const TipoGastoLinea& tipo);
void base_retencion_cambiada(GastoImportacion& g);
void retefuente_cambiada(GastoImportacion& g);
void reteica_cambiada(GastoImportacion& g);
void cree_cambiado(GastoImportacion& g);
void reteiva_cambiada(GastoImportacion& g);
// The VAT amount follows its percent only while the VAT-withholding percent is present.
void iva_cambiado(GastoImportacion& g);
// The value in foreign currency at the invoice's rate (a rate of 0 changes nothing).
void valor_moneda_cambiado(GastoImportacion& g, Decimal tasa, const TipoGastoLinea& tipo);

// "Neto:": value + VAT − withholdings at source, of VAT and of ICA (not the CREE one).
Decimal neto_gasto(const GastoImportacion& g);
// "Total:": value + VAT.
Decimal total_con_iva(const GastoImportacion& g);

}  // namespace kv::importacion
