// The e-mail of a sale right after its invoice is submitted: when configured, the invoice's PDF goes to the
// customer's notification address from the logged-in user's mail account (not to the customer of a point of
// sale, whose invoices are the counter's own).
#pragma once

#include <QString>

#include <functional>

#include "data/decimal.h"

namespace kv {
class Attachment;
}

namespace kv::fe {

struct CorreoVenta {
  kv::Attachment* db = nullptr;
  QString nit;
  QString prefijo, numero;
  kv::Decimal total;
  // The subject after the company's name, then prefix and number; the body's sentence before the total.
  QString asunto = "-FACTURA DE VENTA No ";
  QString frase = "Adjunto factura de venta expedida a su nombre por valor de ";
  // A return's mail: to the customer's TERC_EMAIL (not the sale's notification address), with the copy to the
  // salesperson's address when FACTURACION/GENERAL "ENVIAR COPIA DEL DOCUMENTO AL CORREO ELECTRONICO DEL VENDEDOR"
  // says so.
  bool correo_tercero = false;
  QString vendedor;
  // A file of an earlier rendering, removed before generar_pdf so that it never goes as this one.
  QString pdf_previo;
  // Writes the invoice's PDF and gives its path (empty when it could not).
  std::function<QString()> generar_pdf;
  std::function<void(const QString&)> mensaje;
};

// True when the message left. Says "Debe configurar una cuenta de correo para el usuario." when the user's
// account or the customer's notification address is missing, "ERROR: " and the reason when sending failed, and
// names GENERAL/GENERAL "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO" when it is not a number.
bool enviar_correo_venta(const CorreoVenta& c);

}  // namespace kv::fe
