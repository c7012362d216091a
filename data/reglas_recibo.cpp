/*
 * Works out a receipt's amounts with plain functions that keep no state and touch no database. The
 * balance gives a proposal, the money handed over is split by montos_recibo, and typed texts are
 * parsed and refused by the same functions whether one field or the whole form is checked.
 * Deductions are cut down to what is pending or refused. A check that returns a text has refused;
 * an empty optional means there is nothing to object to.
 */
#include "data/reglas_recibo.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <tuple>

#include "data/numeracion.h"

namespace kv {

Decimal exedente_propuesto(Decimal neto) { return neto.entero() == 0 ? Decimal() : -neto.fraccion(); }

MontosRecibo montos_propuestos(Decimal neto) {
  const Decimal exedente = exedente_propuesto(neto);
  // Runs the proposal through the ordinary split, so both follow the same rules. For 50,000.75 the
  // surplus is -0.75 and 50,000.00 is handed over, which meets the amount due exactly: settled, no
  // change.
  return montos_recibo(neto, exedente, neto + exedente);
}

MontosRecibo montos_recibo(Decimal neto, Decimal exedente, Decimal recibido) {
  MontosRecibo m;
  // A negative surplus lowers what is due, so 50,000.00 can settle 50,000.75. The middle case
  // below therefore arises only with a positive surplus.
  const Decimal debido = neto + exedente;
  if (recibido >= debido) {
    m.monto = debido;
    m.abono = neto;
    m.exedente = exedente;
    m.cambio = recibido - debido;
    m.cancela = true;
  } else if (recibido >= neto) {
    // Less than a surplus the cashier typed, but the balance is covered: what is left over is the surplus.
    m.monto = recibido;
    // Balance 50,000.75 with a typed surplus of 100 makes 50,100.75 due. If 50,050.00 is handed
    // over, the balance is paid and the surplus becomes 49.25.
    m.abono = neto;
    m.exedente = recibido - neto;
    m.cancela = true;
  } else {
    m.monto = recibido;
    m.abono = recibido;
  }
  return m;
}

std::optional<QString> revise_exedente(Decimal neto, Decimal exedente) {
  if (exedente >= Decimal()) return std::nullopt;
  const Decimal centavos = neto.fraccion().abs();
  // For a balance of 100.25, -0.25 passes and -0.26 is refused. A balance without cents refuses
  // any negative surplus.
  if (-exedente <= centavos) return std::nullopt;
  QString texto = "Excedente no válido: " + exedente.toGrouped(2) + ". Solo se pueden perdonar los centavos del saldo";
  if (centavos.esCero())
    texto += ", y este saldo no tiene centavos.";
  else
    texto += " de la factura: hasta " + (-centavos).toGrouped(2) + ".";
  return texto;
}

namespace {
// The order is that of Deducciones::valor, and the first four are also the withholdings
// nombre_retencion gives out; moving one would mislabel amounts.
const char* const kDeducciones[] = {"Ret. fuente", "Ret. IVA", "Ret. ICA", "Ret. CREE", "Descuento financiero"};
}  // namespace

QString nombre_retencion(int k) { return k >= 0 && k < 4 ? QString(kDeducciones[k]) : QString(); }

std::optional<Decimal> lea_monto(CampoMonto campo, const QString& texto) {
  return leer_monto(texto, campo == CampoMonto::Excedente);
}

QString monto_no_valido(CampoMonto campo, const QString& texto, const QString& retencion) {
  // Both tables are indexed by CampoMonto and must keep its order. The surplus has no text in the
  // second because it may be negative.
  static const char* const nombres[] = {"Monto recibido no válido", "Excedente no válido", "Retención no válida"};
  static const char* const negativos[] = {"El monto recibido no puede ser negativo.", "",
                                          "Una retención no puede ser negativa."};
  const QString cual = campo == CampoMonto::Retencion && !retencion.isEmpty() ? " en " + retencion : QString();
  const QString inicio = nombres[static_cast<int>(campo)] + cual + ": " + texto.trimmed() + ". ";
  // A number below zero is an amount all the same: the cashier is told what is wrong with it, not how to type one.
  if (campo != CampoMonto::Excedente && leer_monto(texto, true)) return inicio + negativos[static_cast<int>(campo)];
  // So is a number of more whole digits than an amount holds: the cashier is told the largest one.
  static const QRegularExpression numero(R"(^-?\s*((\d{1,3}(,\d{3})+|\d+))(\.\d+)?$)");
  // Commas are dropped before counting, so 1,000,000,000,000 has 13 digits and gets this message.
  if (const auto m = numero.match(texto.trimmed()); m.hasMatch() && m.captured(1).remove(',').size() > 12)
    return inicio + "El valor más alto es 999,999,999,999.99.";
  return inicio + "Escriba el valor en números, por ejemplo 50000.75";
}

std::optional<QString> revise_montos(const TextosMontos& textos, std::optional<Decimal> neto) {
  const std::tuple<CampoMonto, const QString*, QString> campos[] = {
      {CampoMonto::Recibido, &textos.recibido, {}},
      {CampoMonto::Retencion, &textos.retenciones[0], nombre_retencion(0)},
      {CampoMonto::Retencion, &textos.retenciones[1], nombre_retencion(1)},
      {CampoMonto::Retencion, &textos.retenciones[2], nombre_retencion(2)},
      {CampoMonto::Retencion, &textos.retenciones[3], nombre_retencion(3)},
      {CampoMonto::Excedente, &textos.exedente, {}},
  };
  // Fields are checked in the order of the table and the first refusal ends the check, so one
  // message is shown at a time.
  for (const auto& [campo, texto, nombre] : campos) {
    if (texto->trimmed().isEmpty()) continue;
    const auto valor = lea_monto(campo, *texto);
    if (!valor) return monto_no_valido(campo, *texto, nombre);
    if (campo == CampoMonto::Excedente && neto)
      if (auto error = revise_exedente(*neto, *valor)) return error;
  }
  return std::nullopt;
}

DeduccionesRecibo deducciones_recibo(const Deducciones& pedidas, const std::optional<Deducciones>& leidas,
                                     const Deducciones& pendientes, const QString& factura) {
  DeduccionesRecibo r;
  r.aplicadas = pedidas;
  for (int k = 0; k < 5; ++k) {
    // A pending amount below zero counts as zero, so a deduction is never reduced to a negative
    // one.
    const Decimal pendiente = std::max(pendientes.valor[k], Decimal());
    if (pedidas.valor[k] <= pendiente) continue;
    // Read 5,000 and pending 2,000: asking 5,000 is reduced to 2,000, asking 6,000 is refused.
    if (leidas && pedidas.valor[k] > leidas->valor[k]) {
      r.rechazo = QString(k < 4 ? "Retención no válida: " : "Descuento no válido: ") + pedidas.valor[k].toGrouped(2) +
                  ". La factura " + factura + " tiene " + pendiente.toGrouped(2) + " de " + kDeducciones[k] +
                  " por aplicar.";
      // Stops at the first refusal with later deductions unchecked, so the caller must look at
      // rechazo before using aplicadas.
      return r;
    }
    r.aplicadas.valor[k] = pendiente;
    r.reducidas = true;
  }
  return r;
}

QString deducciones_reducidas(const Deducciones& pedidas, const Deducciones& aplicadas) {
  QStringList partes;
  for (int k = 0; k < 5; ++k)
    if (aplicadas.valor[k] != pedidas.valor[k])
      partes << QString(kDeducciones[k]) + " " + aplicadas.valor[k].toGrouped(2) + " de " +
                    pedidas.valor[k].toGrouped(2);
  return partes.join(", ");
}

QString concepto_recibo(bool cancela, const QString& prefijo, const QString& numero) {
  const QString palabra = cancela ? "Cancela factura " : "Abono a factura ";
  // The cut falls at the end. The words take 16 characters and the number 8, so a prefix of more
  // than 36 would cost the number its last digits.
  return (palabra + prefijo.trimmed() + complete_numero_n(numero.trimmed(), 8)).left(60);
}

}  // namespace kv
