// The FACTURATECH route: the invoice as the flat numbered-tag XML file "facturacion/<P><N>.XML", uploaded
// Base64 in a SOAP call, its status asked once ("SIGNED_XML"), its CUFE fetched and stored, the file deleted.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

#include "einvoice/envio_fe.h"
#include "einvoice/intercambio_fe.h"

namespace kv::fe {

class VistaFactura;

// The document as the route writes it (UTF-8, CR LF).
QByteArray documento_facturatech(Envio& e, const VistaFactura& v);

// The file of the document: "<installation>/facturacion/<prefix><number without zeros>.XML"; empty when the
// prefix cannot make a file name.
QString archivo_facturatech(const Envio& e, const QString& prefijo, const QString& numero);

// One SOAP operation of the provider (e.proveedor_fe "FACTURATECH" and e.log_rest set by the caller): the
// envelope with e.proveedor's user and password and then `hijos`, posted to the service path on the host of
// url_fe with the provider's head, and the exchange appended to the request log (the body too when asked,
// without its password).
kv::net::Respuesta llamada_facturatech(Envio& e, ClienteFe cliente, const char* operacion,
                                       const std::vector<std::pair<const char*, QString>>& hijos,
                                       bool registrar_cuerpo);

}  // namespace kv::fe
