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

// The forgiven cents of a balance, as a surplus: -0.75 for 50,000.75, 0 for a balance without cents. A balance
// under one peso is all cents: nothing is forgiven, so that a receipt can still collect it (0.50 proposes 0.50).
Decimal exedente_propuesto(Decimal neto);

// What the receipt shows when the invoice of balance 'neto' is read: the whole pesos of the balance handed over,
// the cents forgiven (a balance under one peso is proposed whole).
MontosRecibo montos_propuestos(Decimal neto);

// The receipt after 'recibido' is handed over against balance 'neto' with surplus 'exedente'. Enough for the
// balance plus the surplus settles the invoice and gives change; less is a partial payment of exactly what was
// handed over, without surplus (the forgiven cents belong to a full payment only).
MontosRecibo montos_recibo(Decimal neto, Decimal exedente, Decimal recibido);

// A surplus typed by the cashier: a negative one may only forgive the cents of the balance. Returns the message
// that refuses it, or nothing when it is acceptable.
std::optional<QString> revise_exedente(Decimal neto, Decimal exedente);

// The fields of the receipt in which the cashier types an amount. Each is read by one parse, and refused with
// one message, whether the field is left or F2 is pressed while it still holds the text.
enum class CampoMonto { Recibido, Excedente, Retencion };

// The amount a field's text holds: nothing when it is not an amount. Only the surplus may be negative; an empty
// field holds nothing (the caller says what empty means).
std::optional<Decimal> lea_monto(CampoMonto campo, const QString& texto);

// The message that refuses the text of an amount field. "Monto recibido no válido: abc. Escriba el valor en
// números, por ejemplo 50000.75"; a number below zero where none may be says so: "Retención no válida en Ret. ICA:
// -5,000.00. Una retención no puede ser negativa."; a number too large says the largest: "... El valor más alto es
// 999,999,999,999.99.". A withholding is named by its caption `retencion` (nombre_retencion).
QString monto_no_valido(CampoMonto campo, const QString& texto, const QString& retencion = {});
// The caption of withholding k of the receipt (0 Ret. fuente, 1 Ret. IVA, 2 Ret. ICA, 3 Ret. CREE).
QString nombre_retencion(int k);

// The text of every amount field of the receipt as it stands when F2 is pressed.
struct TextosMontos {
  QString recibido;
  QString exedente;
  QString retenciones[4];  // Ret. fuente, Ret. IVA, Ret. ICA, Ret. CREE
};

// F2's check of the amount fields against balance 'neto' (nothing while no invoice is read): the message of the
// first field whose text is not an amount, or of a surplus beyond the forgiven cents; nothing when every field
// holds what will be stored. An empty field is no amount to check.
std::optional<QString> revise_montos(const TextosMontos& textos, std::optional<Decimal> neto);

// What a receipt takes off an invoice besides the money: Ret. fuente, Ret. IVA, Ret. ICA, Ret. CREE and the
// financial discount, in that order.
struct Deducciones {
  Decimal valor[5];
};

// The deductions a receipt may store, decided when it is stored from the rows the invoice already has: 'pedidas'
// what the receipt asks for, 'leidas' what the invoice had pending when the desk read it, 'pendientes' what no
// document has taken yet. A receipt never takes more of one than is pending, so that nothing is left deductible
// below zero and every balance of the invoice says the same: what this desk read and another desk took meanwhile
// is reduced to what is left ('reducidas'), and asking for more than was read and is pending (the cashier's typing)
// is refused with the message in 'rechazo'. Without 'leidas' it is reduced.
// Example: Ret. fuente read 5,000, asked 5,000, another desk took it (pending 0): 0 applied, reduced.
struct DeduccionesRecibo {
  Deducciones aplicadas;
  bool reducidas = false;
  std::optional<QString> rechazo;
};
DeduccionesRecibo deducciones_recibo(const Deducciones& pedidas, const std::optional<Deducciones>& leidas,
                                     const Deducciones& pendientes, const QString& factura);

// The deductions that were reduced, as the cashier is told: "Ret. fuente 0.00 de 5,000.00, Ret. ICA 0.00 de 1,932.00".
QString deducciones_reducidas(const Deducciones& pedidas, const Deducciones& aplicadas);

// The concept of the receipt: the word, then the invoice's prefix and its number padded to 8 digits, cut to the
// 60 characters of RECA_CONC. "Cancela factura FV00000004".
QString concepto_recibo(bool cancela, const QString& prefijo, const QString& numero);

}  // namespace kv
