#include "ui/rechazo_campo.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "platform/dialogos.h"
#include "ui/construir.h"

namespace kv::ui {

void RechazoCampo::rechace(QObject* dueno, QLineEdit* campo, const QString& mensaje) {
  // A field left by Tab loses the keys once more to the move under way, and the message's closing may hand them
  // elsewhere: neither is a second leaving, until the keys are back.
  activo_ = true;
  campo_ = campo;
  texto_ = campo->text();
  mostrar(mensaje);
  QPointer<QLineEdit> p(campo);
  auto volver = [p] {
    if (!p) return;
    enfocar(p);
    p->selectAll();
  };
  volver();
  QTimer::singleShot(0, dueno, [this, volver] {
    volver();
    activo_ = false;
  });
}

bool RechazoCampo::en_curso(const QLineEdit* campo) const {
  return activo_ && campo == campo_ && campo->text() == texto_;
}

}  // namespace kv::ui
