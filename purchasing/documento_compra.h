// What the purchase invoice and return views figure alike from their columns, which differ only in their prefixes
// (the lines' FCDE_ / DVCD_, the header's FACO_ / DVCO_).
#pragma once

#include <QString>

#include "data/decimal.h"

namespace kv {
class ClientDataSet;
class VistaDocumento;
}  // namespace kv

namespace kv::compras {

// A line's SUBTOTAL (its total less VAT, consumption, sugary-drinks and ultra-processed-food taxes) and TOTCOSTONEG
// (quantity by the negotiated cost, with the line's VAT and consumption tax when the prices carry no taxes).
void calcular_linea(ClientDataSet& linea, const VistaDocumento& vista, const QString& lineas,
                    const QString& cabecera);

// "Neto a pagar:": the total less the four withholdings.
Decimal neto_a_pagar(const ClientDataSet& cabecera, const QString& prefijo);

}  // namespace kv::compras
