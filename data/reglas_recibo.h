// The amounts of a counter receipt against one invoice: what the receipt proposes when the invoice is read, how
// the money handed over splits into the amount applied to the invoice, the forgiven cents (surplus) and the
// change, and whether the receipt settles the invoice ("Cancela factura ") or pays part of it ("Abono a factura ").
// Example: balance 50,000.75 proposes 50,000.00 with a surplus of -0.75 (the cents are forgiven); 60,000 handed
// over gives 10,000.00 change and settles the invoice; 20,000 handed over is a partial payment of 20,000.
#pragma once

#include <QString>
#include <optional>

#include "data/decimal.h"

namespace kv {

struct MontosRecibo {
  Decimal monto;         // the receipt's amount (RECA_MONTO), which is also the cash line
  Decimal abono;         // applied to the invoice (RCDE_ABONO)
  Decimal exedente;      // surplus (RECA_EXEDENTE): negative when cents are forgiven
  Decimal cambio;        // change handed back
  bool cancela = false;  // the invoice is paid in full
};

// The forgiven cents of a balance, as a surplus: -0.75 for 50,000.75, 0 for a balance without cents.
Decimal exedente_propuesto(Decimal neto);

// What the receipt shows when the invoice of balance 'neto' is read: the whole pesos of the balance handed over,
// the cents forgiven.
MontosRecibo montos_propuestos(Decimal neto);

// The receipt after 'recibido' is handed over against balance 'neto' with surplus 'exedente'. Enough for the
// balance plus the surplus settles the invoice and gives change; less is a partial payment of exactly what was
// handed over, without surplus (the forgiven cents belong to a full payment only).
MontosRecibo montos_recibo(Decimal neto, Decimal exedente, Decimal recibido);

// A surplus typed by the cashier: a negative one may only forgive the cents of the balance. Returns the message
// that refuses it, or nothing when it is acceptable.
std::optional<QString> revise_exedente(Decimal neto, Decimal exedente);

// The concept of the receipt: the word, then the invoice's prefix and its number padded to 8 digits, cut to the
// 60 characters of RECA_CONC. "Cancela factura FV00000004".
QString concepto_recibo(bool cancela, const QString& prefijo, const QString& numero);

}  // namespace kv
