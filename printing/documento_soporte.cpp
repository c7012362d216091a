/*
 * Builds the QR of an electronic support document in two steps: texto_qr_soporte composes the text
 * from the document's data, and imagen_qr_documento draws a text as a picture item. The PIN and
 * the look-up address come from separate functions and are passed in, so composing the text reads
 * no settings itself.
 */
#include "printing/documento_soporte.h"

#include "platform/instalacion.h"
#include "platform/secretos.h"
#include "printing/codigos_barras.h"

namespace kv::impresion {

QString pin_documento_soporte() { return kv::secretos().valor("DOCUMENTO SOPORTE", "PIN SOFTWARE").trimmed(); }

QString consulta_dian() {
  // A setting of blanks alone counts as not set.
  const QString s = kv::ajuste_instalacion("ConsultaDian").trimmed();
  return s.isEmpty() ? QStringLiteral("https://catalogo-vpfe.dian.gov.co") : s;
}

QString texto_qr_soporte(const DocumentoSoporteQr& d, const QString& pin, const QString& consulta) {
  bool ok = false;
  // Going through a number drops the leading zeros: "000123" becomes "123". A number with letters,
  // such as "12A", fails the conversion and is kept as trimmed text.
  const qlonglong n = d.numero.trimmed().toLongLong(&ok);
  const QString numero = ok ? QString::number(n) : d.numero.trimmed();
  const QString crlf = QStringLiteral("\r\n");
  QString t = "NumDS: " + d.prefijo.trimmed() + numero + crlf;
  t += "FecDS: " + d.fecha.toString("yyyy/MM/dd") + crlf;
  if (d.hora.isValid()) t += "HorDS: " + d.hora.toString("HH:mm:ss") + crlf;
  t += "ValDS: " + d.valor.toString(2) + crlf;
  t += "CodImp: 06" + crlf;
  t += "ValImp: " + d.retencion.toString(2) + crlf;
  t += "ValTol: " + d.total.toString(2) + crlf;
  t += "NumSNO: " + d.nit_proveedor.trimmed() + crlf;
  t += "NITABS: " + d.nit_compania.trimmed() + crlf;
  t += "Software-PIN: " + pin + crlf;
  t += "CUDS: " + d.cuds.trimmed() + crlf;
  return t + consulta + "/document/searchqr?documentkey=" + d.cuds.trimmed();
}

ValorItem imagen_qr_documento(const QString& texto) {
  return ValorItem::imagen(en_lienzo_blanco(qr(texto)), {CajaImagen::Forma::Pulgadas, QSizeF(1.5, 1.5)});
}

}  // namespace kv::impresion
