#include "data/campo_monto.h"

#include <QRegularExpression>

namespace kv {

namespace {

// Digits with or without thousands commas, and up to `decimales` decimals.
bool forma_numero(const QString& t, int decimales) {
  static const QRegularExpression dos(R"(^(\d{1,3}(,\d{3})+|\d+)(\.\d{1,2})?$)");
  static const QRegularExpression cuatro(R"(^(\d{1,3}(,\d{3})+|\d+)(\.\d{1,4})?$)");
  return (decimales == 2 ? dos : cuatro).match(t).hasMatch();
}

}  // namespace

LecturaMonto lea_monto_campo(ClaseMonto clase, const QString& campo, const QString& texto) {
  LecturaMonto r;
  const QString t = texto.trimmed();
  if (t.isEmpty()) return r;
  const QString inicio = QString("'%1' no es un valor válido para el campo %2").arg(t, campo);
  if (clase == ClaseMonto::Numero) {
    r.valor = Decimal::parse(t);
    if (!r.valor) r.rechazo = inicio;
    return r;
  }
  const bool menos = t.startsWith('-');
  const QString cuerpo = menos ? t.mid(1).trimmed() : t;
  const bool con_dos = clase == ClaseMonto::Monto || clase == ClaseMonto::MontoSigno;
  if (!forma_numero(cuerpo, con_dos ? 2 : 4)) {
    r.rechazo = inicio;
    return r;
  }
  // A number of more digits than a value holds is one all the same: too large.
  static const Decimal kTope(1000000000000LL);
  const std::optional<Decimal> v = Decimal::parse(QString(cuerpo).remove(','));
  if (!v || *v >= kTope) {
    // A percent or a rate per thousand is told its own range, not the money's bound.
    r.rechazo = inicio + (clase == ClaseMonto::Porcentaje ? QString(": un porcentaje va de 0 a 100.")
                          : clase == ClaseMonto::PorMil   ? QString(": una tarifa por mil va de 0 a 1000.")
                                                          : QString(": el más alto es 999,999,999,999.99."));
    return r;
  }
  const Decimal valor = menos ? -*v : *v;
  QString razon;
  switch (clase) {
    case ClaseMonto::Monto:
    case ClaseMonto::Cantidad:
      if (valor < Decimal()) razon = "no puede ser negativo";
      break;
    case ClaseMonto::Porcentaje:
      if (valor < Decimal() || valor > Decimal(100)) razon = "un porcentaje va de 0 a 100";
      break;
    case ClaseMonto::PorMil:
      if (valor < Decimal() || valor > Decimal(1000)) razon = "una tarifa por mil va de 0 a 1000";
      break;
    case ClaseMonto::Tasa:
      if (valor <= Decimal()) razon = "la tasa de cambio debe ser mayor que cero";
      break;
    case ClaseMonto::MontoSigno:
    case ClaseMonto::Numero:
      break;
  }
  if (!razon.isEmpty()) {
    r.rechazo = inicio + ": " + razon + ".";
    return r;
  }
  r.valor = valor;
  return r;
}

LecturaMonto lea_entero_campo(ClaseMonto clase, const QString& campo, const QString& texto) {
  LecturaMonto r;
  const QString t = texto.trimmed();
  if (t.isEmpty()) return r;
  // Up to nine digits: what an INTEGER column holds.
  static const QRegularExpression entero(R"(^-?\d{1,9}$)");
  if (!entero.match(t).hasMatch()) {
    r.rechazo = QString("'%1' no es un número entero válido para el campo %2").arg(t, campo);
    return r;
  }
  return lea_monto_campo(clase, campo, t);
}

}  // namespace kv
