// A field's text refused by a window that stores: the message told once, the keys given back to the field (its tab
// brought forward) at once and again once the move under way is done, and until then the field losing the keys is
// no second leaving of that text. The bound fields (ui/enlace.h) and the amount fields a window reads itself
// (ui/campos_monto.h) refuse so.
// Example: rechazo_.rechace(this, campo, "'abc' no es un valor válido para el campo Tasa"); and in the field's
// leaving: if (rechazo_.en_curso(campo)) return;
#pragma once

#include <QString>

class QLineEdit;
class QObject;

namespace kv::ui {

class RechazoCampo {
 public:
  // Tells `mensaje` and gives the keys back to `campo`; `dueno` is the object whose life bounds the second hand-back.
  void rechace(QObject* dueno, QLineEdit* campo, const QString& mensaje);
  // The field still holds the text just refused and the keys are on their way back to it.
  bool en_curso(const QLineEdit* campo) const;

 private:
  bool activo_ = false;
  const QLineEdit* campo_ = nullptr;
  QString texto_;
};

}  // namespace kv::ui
