// What the purchase invoice and return views figure alike from their columns, which differ only in their prefixes
// (the lines' FCDE_ / DVCD_, the header's FACO_ / DVCO_).
#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QWidget;

#include "data/decimal.h"
#include "printing/valores.h"

namespace kv {
class ClientDataSet;
class VistaDocumento;
}  // namespace kv

namespace kv::compras {

// A line's SUBTOTAL (its total less VAT, consumption, sugary-drinks and ultra-processed-food taxes) and TOTCOSTONEG
// (quantity by the negotiated cost, with the line's VAT and consumption tax when the prices carry no taxes).
void calcular_linea(ClientDataSet& linea, const VistaDocumento& vista, const QString& lineas, const QString& cabecera);

// "Neto a pagar:": the total less the four withholdings.
Decimal neto_a_pagar(const ClientDataSet& cabecera, const QString& prefijo);

// What the purchase invoice and return prints read alike from their print rows (the same column names).
//   The support document's QR text of document `id` of `tipo` (21, 24): its number, date, the hour of its insert
//   audit row, subtotal, withholding, total, supplier, company and CUDS.
QString texto_qr_compra(const ClientDataSet& filas, int tipo, qlonglong id, const QString& pin,
                        const QString& consulta);
//   "SUBTOTAL SIN IMPTOS" as the calculated column SUBTSINIMP: the subtotal less the consumption, sugary-drinks and
//   ultra-processed-food taxes.
void agregar_subtotal_sin_impuestos(ClientDataSet& filas);
//   "TERCERO EMAIL" and "TERCERO CELULAR": the supplier's e-mail or mobile from its third party (empty for another
//   item or no third party).
QString dato_tercero_compra(const QString& item, const QString& nit);
//   "LOTE VENCE" of row `fila`: the lot's expiry in its line's warehouse; empty without lot or for a lot that does not
//   expire (the year 9999).
QString lote_vence_compra(const ClientDataSet& filas, int fila);

//   The warehouse range of a print's "Desde:" and "Hasta:" (each item's data its code, the first item empty): the two
//   codes, "0" and "zz" when both are empty, and every code the lists offer, in their order.
struct RangoBodegas {
  QString desde, hasta;
  QStringList bodegas;
};
RangoBodegas rango_bodegas(const QComboBox* desde, const QComboBox* hasta);
//   The group "Rango de Bodegas" of those prints, laid in a widget of `padre`: "Desde:", "Hasta:" and "Imprimir una
//   página por cada bodega".
QWidget* grupo_bodegas(QWidget* padre, QGroupBox*& grupo, QComboBox*& desde, QComboBox*& hasta,
                       QCheckBox*& una_por_bodega);
//   Both lists filled with an empty item and every warehouse as code and name (its code the item's data), by name or
//   by code.
void llenar_bodegas(QComboBox* desde, QComboBox* hasta, bool por_nombre);

}  // namespace kv::compras
