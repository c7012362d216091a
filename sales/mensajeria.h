// Sending a printed document's PDF to the customer's mobile phone through the maker's messaging service
// (HTTPS with JSON, a bearer token from a log-in). The service's address is the installation's setting
// "DIRECCION" of section [MENSAJERIA] in "secretos.cfg"; the company's log-in body is the one registered in
// AUDITORIA (type 500, document 1). The token lives in this process's memory for the day: AUDITORIA records
// only that a log-in happened. A token the service refuses (401) is renewed once and the send retried.
// Every exchange goes to "LOGRESTWA.TXT" of the installation folder without secrets.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "data/decimal.h"

namespace kv::ventas {

// The body of an invoice notification: one line of JSON, its members in the service's order, a blank after
// each colon and comma, after the opening brace and before the closing one.
QByteArray cuerpo_notificacion_factura(const QString& nit_compania, const QString& telefono, const QString& factura,
                                       Decimal total, const QString& archivo, const QByteArray& pdf);

// The body of an order notification ("/send-message/order-notification"): clientId, phone, orderNumber, amount
// (a JSON number), fileName, pdfBase64.
QByteArray cuerpo_notificacion_pedido(const QString& nit_compania, const QString& telefono, const QString& pedido,
                                      Decimal total, const QString& archivo, const QByteArray& pdf);

// The body of a quotation message ("/send-message"): clientId, phone, message, fileName, pdfBase64, all text.
QByteArray cuerpo_mensaje_cotizacion(const QString& nit_compania, const QString& telefono, const QString& cotizacion,
                                     const QString& archivo, const QByteArray& pdf);

// One document sent to the customer's phone: the path of the service's request and its body for the phone.
struct EnvioMensajeria {
  QString nit_cliente;  // its TERC_FAX is the phone
  QString camino;       // "/send-message/order-notification"
  QString ruta_pdf;     // the PDF file just written
  std::function<QByteArray(const QString& nit_compania, const QString& telefono, const QString& archivo,
                           const QByteArray& pdf)>
      cuerpo;
};

struct ResultadoMensajeria {
  QString mensaje;            // for the user: "Mensaje enviado al móvil ..." or why it was not sent
  bool sin_telefono = false;  // the customer has no number: nothing was sent
  bool sin_pdf = false;       // the PDF file could not be read: nothing was sent
};

ResultadoMensajeria enviar_mensajeria(const EnvioMensajeria& envio);

struct EnvioFactura {
  QString nit_cliente;  // the invoice's customer (its TERC_FAX is the phone)
  QString factura;      // prefix and number
  Decimal total;
  QString ruta_pdf;  // the PDF file just written
};

// Sends it and returns the message for the user ("Mensaje enviado al móvil ..." or the error).
QString enviar_factura_mensajeria(const EnvioFactura& envio);

// Forgets the token of this process (tests; a new company log-in).
void olvidar_token_mensajeria();

}  // namespace kv::ventas
