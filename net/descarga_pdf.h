// A PDF that a provider publishes at an address (an invoice's graphical representation) is fetched over the
// verified HTTPS client into a file the program names itself, and kept only when it really is a PDF. Example:
//   auto r = kv::net::descargar_pdf(cliente, {.metodo = "GET", .url = url_pdf},
//                                   kv::net::ruta_segura(dir, prefijo + numero + ".PDF"));
#pragma once

#include <QString>

#include "net/cliente_https.h"

namespace kv::net {

// Sends the request and writes the answer to destino when the status is 200 or 201 and the body starts with
// "%PDF-". Otherwise Respuesta::error says why (transfer failed, refused, not a PDF, not writable) and destino
// is left as it was: the file is replaced whole or not at all.
Respuesta descargar_pdf(ClienteHttps& cliente, const Peticion& peticion, const QString& destino);

}  // namespace kv::net
