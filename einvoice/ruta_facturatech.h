// The FACTURATECH route: the invoice as the flat numbered-tag XML file "facturacion/<P><N>.XML", uploaded
// Base64 in a SOAP call, its status asked once ("SIGNED_XML"), its CUFE fetched and stored, the file deleted.
#pragma once

#include <QByteArray>
#include <QString>

#include "einvoice/envio_fe.h"

namespace kv::fe {

class VistaFactura;

// The document as the route writes it (UTF-8, CR LF).
QByteArray documento_facturatech(Envio& e, const VistaFactura& v);

// The file of the document: "<installation>/facturacion/<prefix><number without zeros>.XML"; empty when the
// prefix cannot make a file name.
QString archivo_facturatech(const Envio& e, const QString& prefijo, const QString& numero);

}  // namespace kv::fe
