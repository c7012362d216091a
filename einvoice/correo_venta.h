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
  // Writes the invoice's PDF and gives its path (empty when it could not).
  std::function<QString()> generar_pdf;
  std::function<void(const QString&)> mensaje;
};

// True when the message left. Says "Debe configurar una cuenta de correo para el usuario." when the user's
// account or the customer's notification address is missing, "ERROR: " and the reason when sending failed.
bool enviar_correo_venta(const CorreoVenta& c);

}  // namespace kv::fe
