/*
 * Keeps amount fields in the order they were added, reads each text by its class and hands a
 * refused one to rechazo_ to be told. lea reads one field; revise runs lea over the list.
 */
#include "ui/campos_monto.h"

#include <QLineEdit>

namespace kv {

void CamposMonto::agregar(QLineEdit* campo, ClaseMonto clase, const QString& nombre, bool obligatorio) {
  campos_.push_back({campo, clase, nombre, obligatorio});
}

bool CamposMonto::rechazando(const QLineEdit* campo) const { return rechazo_.en_curso(campo); }

bool CamposMonto::contiene(const QLineEdit* campo) const { return buscar(campo) != nullptr; }

std::vector<QLineEdit*> CamposMonto::lista() const {
  std::vector<QLineEdit*> r;
  for (const Campo& c : campos_) r.push_back(c.campo);
  return r;
}

const CamposMonto::Campo* CamposMonto::buscar(const QLineEdit* campo) const {
  for (const Campo& c : campos_)
    if (c.campo == campo) return &c;
  return nullptr;
}

std::optional<Decimal> CamposMonto::lea(QLineEdit* campo, bool& ok) {
  ok = true;
  const Campo* c = buscar(campo);
  // A field that was never added is no refusal: no value, with ok left true.
  if (!c) return std::nullopt;
  LecturaMonto l = lea_monto_campo(c->clase, c->nombre, campo->text());
  if (l.vacio() && c->obligatorio) l.rechazo = "Falta el valor del campo " + c->nombre + ".";
  if (!l.rechazo.isEmpty()) {
    ok = false;
    rechazo_.rechace(this, campo, l.rechazo);
  }
  return l.valor;
}

bool CamposMonto::revise() {
  for (const Campo& c : campos_) {
    bool ok = true;
    // The value is dropped, as only ok matters; stopping at the first false leaves later fields
    // unread and untold.
    lea(c.campo, ok);
    if (!ok) return false;
  }
  return true;
}

}  // namespace kv
