// The documents of the JSON web routes, built from the invoice's print rows and its look-ups; the routes
// (rutas.h) post them. Separate so they can be checked and timed without a provider.
#pragma once

#include <QByteArray>

#include "einvoice/envio_fe.h"
#include "einvoice/json_fe.h"

namespace kv::fe {

QByteArray documento_dataico(Envio& e, const VistaFactura& v);

// DIANKETROVA's document.
QByteArray documento_dianketrova(Envio& e, const VistaFactura& v);
// DIANKETROVA's code of a tax responsibility ("O-23" -> "14"); others unchanged.
QString responsabilidad_dianketrova(const QString& resprut);

// PLEMSI's document; a malformed setting (the self-withholding dates, the tip percentage) leaves 'error' set
// (naming the key) and the document empty.
QByteArray documento_plemsi(Envio& e, const VistaFactura& v, QString& error);
// PLEMSI's code of a tax responsibility: as DIANKETROVA's, any other value 118.
QString responsabilidad_plemsi(const QString& resprut);

// DISPAPELES' document; a malformed tip percentage leaves 'error' set (naming the key) and the document empty.
// The account id and user are the installation settings "id_empresa_dispapeles" and "usuario_dispapeles".
QByteArray documento_dispapeles(Envio& e, const VistaFactura& v, QString& error);

}  // namespace kv::fe
