/*
 * Turns a reminder into the text of an e-mail or of a message, and wraps a message in the JSON
 * that is sent. Both texts keep the same order: greeting, opening with the cut-off date, rows,
 * optional total, closing and footer.
 */
#include "receivables/recordatorio.h"

#include <nlohmann/json.hpp>

namespace kv::cartera {

// Takes the sign off first so that it lands before the symbol: "-1,234.50" becomes "-$ 1.234,50".
// Both separators are swapped in one pass, since two successive replacements would turn them all
// into the same character.
QString formato_pesos(const Decimal& monto) {
  QString t = monto.toGrouped(2);  // "1,234,567.50"
  const bool negativo = t.startsWith('-');
  if (negativo) t.remove(0, 1);
  for (QChar& c : t) {
    if (c == ',')
      c = '.';
    else if (c == '.')
      c = ',';
  }
  return (negativo ? "-$ " : "$ ") + t;
}

namespace {
QString fecha(const QDate& d) { return d.isValid() ? d.toString("yyyy/MM/dd") : QString(); }
}  // namespace

QString texto_correo(const Recordatorio& r) {
  const QString tabs = "\t\t";
  QStringList l;
  l << QString::fromUtf8("SE#ORES:") << r.nombre << "Atn: " + r.contacto << "";
  l << r.apertura + fecha(r.corte) << "";
  l << QStringList{"DOCUMENTO", "NUMERO", "FECHA FACTURA", "VENCIMIENTO", "SALDO PENDIENTE"}.join(tabs);
  for (const auto& f : r.filas)
    l << QStringList{f.tipo, f.prefijo + f.numero, fecha(f.fecha), fecha(f.vence), formato_pesos(f.saldo)}.join(tabs);
  if (r.total)
    l << ""
      << "TOTAL CARTERA A LA FECHA:" + formato_pesos(*r.total);
  l << "" << r.cierre << ""
    << "" << r.pie;
  return l.join("\r\n");
}

QString texto_mensaje(const Recordatorio& r) {
  QStringList l;
  l << QString::fromUtf8("SEÑORES:") << r.nombre << "Atn: " + r.contacto << "";
  l << r.apertura + fecha(r.corte) << "";
  l << "DOCUMENTO-NUMERO-FECHA FACTURA-VENCIMIENTO-SALDO PENDIENTE";
  for (const auto& f : r.filas)
    l << QStringList{f.tipo, f.prefijo + f.numero, fecha(f.fecha), fecha(f.vence), formato_pesos(f.saldo)}.join("-");
  if (r.total)
    l << ""
      << "TOTAL CARTERA A LA FECHA: " + formato_pesos(*r.total);
  l << "" << r.cierre << ""
    << "" << r.pie;
  return l.join("\n");
}

QByteArray cuerpo_mensaje(const QString& nit_compania, const QString& telefono, const QString& texto) {
  nlohmann::ordered_json j;
  j["clientId"] = nit_compania.toStdString();
  j["phone"] = telefono.toStdString();
  j["message"] = texto.toStdString();
  // Invalid UTF-8 would make dump() throw by default; here it is replaced, so the body is still
  // built. Accented letters stay as UTF-8 and are not escaped.
  return QByteArray::fromStdString(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace kv::cartera
