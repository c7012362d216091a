// The amount fields of a window that stores what is typed into them (the import expense panel, a line's quantity
// under a document's grid): each with its class (data/campo_monto.h) and the caption that names it. A text that is
// no value of its class is told once, when the field is left or when the store reads it, and the field keeps it,
// selected and with the keys, to be mended; nothing of it reaches the row. Example: c.agregar(ETrm, ClaseMonto::Tasa,
// "TRM"); then "-1000" typed and Tab: "'-1000' no es un valor válido para el campo TRM: la tasa de cambio debe ser
// mayor que cero."
#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "data/campo_monto.h"
#include "ui/rechazo_campo.h"

class QLineEdit;

namespace kv {

class CamposMonto : public QObject {
 public:
  explicit CamposMonto(QObject* padre) : QObject(padre) {}

  // `obligatorio`: an emptied field is refused too ("Falta el valor del campo ...").
  void agregar(QLineEdit* campo, ClaseMonto clase, const QString& nombre, bool obligatorio = false);
  bool contiene(const QLineEdit* campo) const;
  // The fields in the order they were added (the window's reading order).
  std::vector<QLineEdit*> lista() const;

  // The field's value; nothing when it is empty and may be (`ok` true) or refused (told, `ok` false).
  std::optional<Decimal> lea(QLineEdit* campo, bool& ok);
  // Every field read as a store reads them: the first refused is told; false then.
  bool revise();
  // The field's text was just refused and the keys are on their way back: its leaving now is no second leaving.
  bool rechazando(const QLineEdit* campo) const;

 private:
  struct Campo {
    QLineEdit* campo;
    ClaseMonto clase;
    QString nombre;
    bool obligatorio;
  };
  const Campo* buscar(const QLineEdit* campo) const;

  std::vector<Campo> campos_;
  ui::RechazoCampo rechazo_;
};

}  // namespace kv
