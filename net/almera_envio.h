// What the senders of Almera read of the company around the exchange of net/almera.h: a sender's account (its
// address and key of data/almera_datos.h, the log-in of the installation's secrets) and the upload of one document
// whose code is kept on its own payables row.
//   if (auto c = kv::cuenta_almera("COMPRAS", "FACTURAS")) texto = kv::cargue_documento_almera(cliente, *c, ...);
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "net/almera.h"

namespace kv {

// The account of sender modulo/categoria: the address, the sender's key (its own or the shared one of the
// secrets, see clave_api_almera), the log-in name, password and instance from the secrets [ALMERA] USUARIO, CLAVE
// and INSTANCIA. Nothing while the address or the key is not set: the sender's "Almera" is not offered.
std::optional<almera::Cuenta> cuenta_almera(const QString& modulo, const QString& categoria);

struct CargaDocumentoAlmera {
  int tipo = 0;
  qlonglong id = 0;
  QString nombre;             // the document as the texts name it: "La factura"
  bool dice_cargado = false;  // a good upload says its code
};

// Uploads document (tipo, id) unless its payables row is missing or already holds a code, and keeps the code the
// service gave on that row (only while it holds none). The text to show, empty when there is nothing to say:
// "La factura no tiene su movimiento de proveedor: no se puede cargar en Almera.", "Documento previamente cargado
// con el código: ALM-5531", the service's refusal, "Almera cargó el documento con el código ALM-5531, pero no se
// pudo guardar en la factura." or "Documento cargado con el código: ALM-5531". The record is built only when sent.
QString cargue_documento_almera(net::ClienteHttps& cliente, const almera::Cuenta& cuenta,
                                const CargaDocumentoAlmera& carga, const std::function<almera::Documento()>& documento,
                                const net::RegistroPeticiones& registro);

}  // namespace kv
