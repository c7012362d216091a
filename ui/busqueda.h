// The search of the list windows (third parties, charts of accounts): a text, the column it is looked for in, and
// whether it may stand anywhere in the value or the values from it on are wanted; the list searches by itself a
// moment after the user stops typing. Example: "TORN" in "Nombre", anywhere, finds "FERRETERIA EL TORNILLO".
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QLineEdit;
class QTimer;

namespace kv {

// The condition on a column (a name the window chose from its own list, never typed by the user) for a search
// text, with '?' for the text; the value to bind goes to `parametro`. Anywhere: a LIKE with wildcards on both
// sides; otherwise the values greater than or equal to the text. sin_mayusculas compares both sides upper-cased.
QString condicion_busqueda(const QString& columna, const QString& texto, bool cualquier_posicion, bool sin_mayusculas,
                           QVariant& parametro);

// Runs the search one interval after the last change of the field, only when its text is longer than two
// characters.
class BusquedaAlTeclear : public QObject {
 public:
  BusquedaAlTeclear(QLineEdit* campo, int milisegundos, std::function<void()> buscar);
  QTimer* timer() const { return timer_; }

 private:
  QLineEdit* campo_;
  QTimer* timer_;
};

}  // namespace kv
