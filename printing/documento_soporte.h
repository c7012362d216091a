// The tax authority's QR of an electronic support document (the purchase invoice, its return and the supplier
// notes print it alike): the text of its lines, the two installation settings it takes, and the symbol as the
// layouts print it. Example: FC 000123 of 2026/12/01, stored at 10:31:05, for 100,000.00 with 2,500.00 withheld and
// 119,000.00 in all, gives
//   NumDS: FC123 / FecDS: 2026/12/01 / HorDS: 10:31:05 / ValDS: 100000.00 / CodImp: 06 / ValImp: 2500.00 /
//   ValTol: 119000.00 / NumSNO: <supplier> / NITABS: <company> / Software-PIN: <pin> / CUDS: <code>
// each line ended by CR LF, then <look-up address>/document/searchqr?documentkey=<code>.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include "data/decimal.h"
#include "printing/valores.h"

namespace kv::impresion {

struct DocumentoSoporteQr {
  QString prefijo;
  QString numero;  // as stored: its leading zeros are dropped
  QDate fecha;
  QTime hora;  // of the document's insert audit row; invalid: no "HorDS: " line
  Decimal valor, retencion, total;
  QString nit_proveedor, nit_compania;
  QString cuds;  // empty while the document was not submitted
};

// The software PIN of the installation's support-document registration, from the installation's secrets (section
// "DOCUMENTO SOPORTE", key "PIN SOFTWARE"): printed in the QR only, never logged.
QString pin_documento_soporte();
// The tax authority's document look-up address: the installation setting "ConsultaDian", the authority's public
// catalogue when it is not set.
QString consulta_dian();

// The text of the QR; amounts with "." and two decimals, no thousands separators.
QString texto_qr_soporte(const DocumentoSoporteQr& d, const QString& pin, const QString& consulta);

// The symbol of a QR text as the layouts print it: on a white 250 x 270 picture, stretched into 1.5 inches.
ValorItem imagen_qr_documento(const QString& texto);

}  // namespace kv::impresion
