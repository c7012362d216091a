// Controls bound to the fields of a dataset's current row: the edit fields, check boxes and lists of the
// windows that edit one record (the article editor, the new article). The control shows the field; typing into
// it puts the row into edit mode; the value is written into the row when the control is left (an amount or a
// date that is not one is refused once, named by the caption beside the control, and stays in the control, which
// keeps the keys, to be mended), and a check box or a list writes at once. Example: e.campo(DBEdit2, "ARTI_DES");
// e.casilla(DBCheckBox1, "ARTI_DESVAR") holds 'S' ticked and 'N' not.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "data/campo_monto.h"
#include "ui/rechazo_campo.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace kv {

class ClientDataSet;

class Enlaces : public QObject {
 public:
  Enlaces(ClientDataSet* ds, QObject* padre);

  ClientDataSet* dataset() const { return ds_; }

  // An edit field: text, whole numbers, amounts and dates ("yyyy/mm/dd") by the field's type.
  void campo(QLineEdit* e, const QString& campo);
  // A bound edit field that holds an amount or a whole number of the class (data/campo_monto.h): what it takes,
  // refused by its caption. Without a class an amount or a whole number takes any value of either sign.
  void clase_monto(QLineEdit* e, ClaseMonto clase);
  // 'S' ticked, 'N' not.
  void casilla(QCheckBox* c, const QString& campo);
  // A list of fixed values, each with its caption.
  void lista(QComboBox* c, const QString& campo, const QList<std::pair<QVariant, QString>>& valores);
  // A list whose values are the rows of another dataset: its key field, and the caption built from the row.
  void lista(QComboBox* c, const QString& campo, ClientDataSet* fuente, const QString& clave,
             std::function<QString(const ClientDataSet& fuente, int fila)> texto);
  // Reads the rows of a look-up list again (after its dataset was reopened), keeping the shown value.
  void recargar(QComboBox* c);
  // Replaces the values of a list (the subgroups of the chosen group).
  void cambiar_valores(QComboBox* c, const QList<std::pair<QVariant, QString>>& valores);

  // Shows the current row in every control.
  void mostrar();
  // Writes into the row what a control still holds unwritten (before a save or a key acts). A text that is no
  // value of its field is told, with the field's caption, the control keeps the keys, and kv::Abortar ends the
  // action.
  void escribir();
  // A control holds a typed value not written yet.
  bool pendiente() const;
  // Gives the keys to the control bound to the field (on its tab page); false when none is.
  bool enfocar(const QString& campo);
  // The row as it is now is the one read or stored: what changes after it is an unsaved edit.
  void marcar_guardado();
  // The row, or a control not written yet, holds an edit since marcar_guardado (nothing before it is called).
  bool cambiado() const;

  // The row has just entered edit mode because the user typed or clicked (the window's "start of editing").
  std::function<void()> al_editar;
  // The user changed a field (after the value was written).
  std::function<void(const QString& campo)> al_cambiar;

 private:
  enum class Tipo { Campo, Casilla, Lista };
  struct Enlace {
    Tipo tipo;
    QWidget* control;
    QString campo;
    bool sucio = false;
    QList<std::pair<QVariant, QString>> valores;
    ClientDataSet* fuente = nullptr;
    QString clave;
    std::function<QString(const ClientDataSet&, int)> texto;
    ClaseMonto clase = ClaseMonto::Numero;
  };
  Enlace* buscar(QWidget* control);
  bool editable();
  bool escribir(Enlace& e);
  QString titulo(const Enlace& e) const;
  QVariant valor(const Enlace& e, QString& rechazo) const;
  void mostrar(Enlace& e);
  void llenar(Enlace& e);
  void cambiado(const QString& campo);
  QVariantList valores() const;
  std::optional<QVariantList> guardado_;

  ClientDataSet* ds_;
  std::vector<Enlace> enlaces_;
  bool mostrando_ = false;
  ui::RechazoCampo rechazo_;
};

}  // namespace kv
