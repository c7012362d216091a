// The documents of the JSON web routes, built from the invoice's print rows and its look-ups; the routes
// (rutas.h) post them. Separate so they can be checked and timed without a provider.
#pragma once

#include <QByteArray>

#include "einvoice/envio_fe.h"
#include "einvoice/json_fe.h"

namespace kv::fe {

QByteArray documento_dataico(Envio& e, const VistaFactura& v);

// DIANKETROVA's document; a VAT-rate code of 19 or 5 % whose SUMA/IVA columns the print rows do not carry
// leaves 'error' set (naming the code) and the document empty.
QByteArray documento_dianketrova(Envio& e, const VistaFactura& v, QString& error);
// DIANKETROVA's code of a tax responsibility ("O-23" -> "14"); others unchanged.
QString responsabilidad_dianketrova(const QString& resprut);

// PLEMSI's document; a malformed setting (the self-withholding dates, the tip percentage) or a VAT-rate code
// without its SUMA/IVA columns leaves 'error' set (naming the key or code) and the document empty.
QByteArray documento_plemsi(Envio& e, const VistaFactura& v, QString& error);
// PLEMSI's code of a tax responsibility: as DIANKETROVA's, any other value 118.
QString responsabilidad_plemsi(const QString& resprut);

}  // namespace kv::fe
