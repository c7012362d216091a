#include "ui/campos_monto.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "platform/dialogos.h"
#include "ui/construir.h"

namespace kv {

void CamposMonto::agregar(QLineEdit* campo, ClaseMonto clase, const QString& nombre, bool obligatorio) {
  campos_.push_back({campo, clase, nombre, obligatorio});
}

bool CamposMonto::rechazando(const QLineEdit* campo) const {
  return rechazando_ && campo == rechazado_ && campo->text() == texto_rechazado_;
}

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
  if (!c) return std::nullopt;
  LecturaMonto l = lea_monto_campo(c->clase, c->nombre, campo->text());
  if (l.vacio() && c->obligatorio) l.rechazo = "Falta el valor del campo " + c->nombre + ".";
  if (!l.rechazo.isEmpty()) {
    ok = false;
    rechace(campo, l.rechazo);
  }
  return l.valor;
}

bool CamposMonto::revise() {
  for (const Campo& c : campos_) {
    bool ok = true;
    lea(c.campo, ok);
    if (!ok) return false;
  }
  return true;
}

void CamposMonto::rechace(QLineEdit* campo, const QString& mensaje) {
  // A field left by Tab loses the keys once more to the move under way, and the message's closing may hand them
  // elsewhere: neither is a second leaving, until the keys are back.
  rechazando_ = true;
  rechazado_ = campo;
  texto_rechazado_ = campo->text();
  mostrar(mensaje);
  QPointer<QLineEdit> p(campo);
  auto volver = [p] {
    if (!p) return;
    ui::enfocar(p);
    p->selectAll();
  };
  volver();
  QTimer::singleShot(0, this, [this, volver] {
    volver();
    rechazando_ = false;
  });
}

}  // namespace kv
