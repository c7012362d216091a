// The FACTURA1 route: the invoice as FACTURA1's XML document "facturacion/<P><N>.XML", a log-in for a session
// token, the document posted Base64 in JSON, its CUFE (or that of an invoice the provider already holds)
// stored, then the annex the user picks and the program's own representation uploaded. Answers are kept in
// "Facturacion/FV<P><N>.TXT", "Adj…" and "PDF…"; every exchange goes to "Facturacion/LOGREST<P>.TXT".
#pragma once

#include <QByteArray>
#include <QString>

#include "einvoice/envio_fe.h"

namespace kv::fe {

class VistaFactura;

// The document as the route writes it (UTF-8, CR LF); contingencia: the provider row's range is one.
QByteArray documento_factura1(Envio& e, const VistaFactura& v, bool contingencia);

// The provider's address for a path ("/authV2"): the installation's test or production host of FACTURA1
// ("Factura1HostPruebas", "Factura1HostProduccion", e.g. "https://api.proveedor.co"), chosen by the debug
// flag; the scheme and host of the provider row's address when the setting is empty.
QString url_factura1(const Envio& e, const QString& camino);

}  // namespace kv::fe
