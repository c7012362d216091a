#include "data/reglas_recibo.h"

#include "data/numeracion.h"

namespace kv {

Decimal exedente_propuesto(Decimal neto) { return -neto.fraccion(); }

MontosRecibo montos_propuestos(Decimal neto) {
  const Decimal exedente = exedente_propuesto(neto);
  return montos_recibo(neto, exedente, neto + exedente);
}

MontosRecibo montos_recibo(Decimal neto, Decimal exedente, Decimal recibido) {
  MontosRecibo m;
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
  if (-exedente <= centavos) return std::nullopt;
  QString texto = "Excedente no válido: " + exedente.toGrouped(2) + ". Solo se pueden perdonar los centavos del saldo";
  if (centavos.esCero())
    texto += ", y este saldo no tiene centavos.";
  else
    texto += " de la factura: hasta " + (-centavos).toGrouped(2) + ".";
  return texto;
}

QString concepto_recibo(bool cancela, const QString& prefijo, const QString& numero) {
  const QString palabra = cancela ? "Cancela factura " : "Abono a factura ";
  return (palabra + prefijo.trimmed() + complete_numero_n(numero.trimmed(), 8)).left(60);
}

}  // namespace kv
