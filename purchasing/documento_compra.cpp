#include "purchasing/documento_compra.h"

#include "data/dataset.h"
#include "ui/vista_documento.h"

namespace kv::compras {

namespace {

Decimal dec_compra(const ClientDataSet& ds, const QString& campo) { return decimal_de(ds.valor(campo)); }

}  // namespace

void calcular_linea(ClientDataSet& l, const VistaDocumento& v, const QString& p, const QString& cab) {
  l.set_valor("SUBTOTAL", QVariant::fromValue(dec_compra(l, p + "TOTAL") - dec_compra(l, p + "IVAMONTO") -
                                              dec_compra(l, p + "CONSUMO") - dec_compra(l, p + "IMPBA") -
                                              dec_compra(l, p + "IMPUP")));
  Decimal costo = dec_compra(l, p + "CANT") * dec_compra(l, p + "COSTONEG");
  if (v.texto(cab + "IMPTOS") == "N")
    costo = costo + dec_compra(l, p + "IVAPORC") / Decimal(100) * costo + dec_compra(l, p + "CONSUMO");
  l.set_valor("TOTCOSTONEG", QVariant::fromValue(costo));
}

Decimal neto_a_pagar(const ClientDataSet& c, const QString& p) {
  return dec_compra(c, p + "TOTAL") - dec_compra(c, p + "RTFTEMONTO") - dec_compra(c, p + "RTIVAMONTO") -
         dec_compra(c, p + "RTICAMONTO") - dec_compra(c, p + "RTCREEM");
}

}  // namespace kv::compras
