#include "ui/busqueda.h"

#include <QLineEdit>
#include <QTimer>

#include "ui/ventana.h"

namespace kv {

QString condicion_busqueda(const QString& columna, const QString& texto, bool cualquier_posicion, bool sin_mayusculas,
                           QVariant& parametro) {
  const QString lado = sin_mayusculas ? "UPPER(" + columna + ")" : columna;
  const QString valor = sin_mayusculas ? texto.toUpper() : texto;
  // The engine would type the parameter as the column: a text longer than the column is then refused as a
  // truncation instead of finding nothing. The cast gives it room for any text a search field takes.
  const QString param = "CAST(? AS VARCHAR(1024))";
  if (cualquier_posicion) {
    // The text's own % and _ are looked for as they are.
    QString patron = valor;
    patron.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
    parametro = "%" + patron + "%";
    return lado + " LIKE " + param + " ESCAPE '\\'";
  }
  parametro = valor;
  return lado + " >= " + param;
}

BusquedaAlTeclear::BusquedaAlTeclear(QLineEdit* campo, int milisegundos, std::function<void()> buscar)
    : QObject(campo), campo_(campo), timer_(new QTimer(this)) {
  timer_->setObjectName("Timer1");
  timer_->setSingleShot(true);
  timer_->setInterval(milisegundos);
  connect(campo, &QLineEdit::textChanged, timer_, [this] { timer_->start(); });
  connect(timer_, &QTimer::timeout, this, [this, buscar] {
    if (campo_->text().size() > 2) proteger(buscar);
  });
}

}  // namespace kv
