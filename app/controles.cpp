/*
 * Builds a field, owned by its parent, that takes neither typing nor focus, even by click.
 */
#include "app/controles.h"

#include <QLineEdit>

namespace kv {

QLineEdit* campo_solo_lectura(QWidget* padre, const QString& nombre) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

}  // namespace kv
