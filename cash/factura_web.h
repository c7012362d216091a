// The web copy of a stored sales invoice ("F7:Reg.WEB" of the sales-invoice view): the invoice, its lines and the
// customer orders it served go as one JSON document by HTTPS POST to FACTURACION/FACTURAS "URL REPLICA DE
// FACTURAS WEB", with the bearer token of the installation's secrets (section "FACTURACION", key "TOKEN API DE
// FACTURAS WEB"). The exchange is appended to "Facturacion/LOGRESTCPN.TXT" of the installation folder without
// the token. Nothing is stored in the database either way. Example body:
//   {"factura": {"prefijo": "FV", "numero": "00000009", "fecha": "2025-03-07", ..., "subtotal": 100000.00,
//    "detalle": [{"item": 1, "codigo_articulo": "2001", ...}], "pedidos": [{"numero": "PE00000004"}]}}
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

namespace kv {

// The request body of invoice id: members in their fixed order, numbers with "." whatever the locale, lines
// joined by CR LF.
QByteArray cuerpo_factura_web(qlonglong id);

struct ResultadoFacturaWeb {
  bool enviada = false;  // false: no endpoint configured, nothing was sent
  bool exito = false;    // the service answered 200 or 201
  int estado = 0;
  QString mensaje;  // what the user was told
};

// Sends invoice id and tells the user the outcome ("Factura registrada exitosamente." or "Error guardando
// factura web:" with the service's answer).
ResultadoFacturaWeb registre_factura_web(qlonglong id, std::chrono::milliseconds limite = std::chrono::seconds(30));

}  // namespace kv
