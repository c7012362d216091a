// "Normatividad asociada a la cuenta" (Tfnormacuenta): the NIIF standard items linked to one account of the NIIF
// chart, with the current one's text; "F5: Nuevo" links one, "F3:Eliminar" removes one.
// Example: "F11:Norma" of the NIIF chart on 11050501 opens it with that account.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kv {
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

class Tfnormacuenta : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnormacuenta(QWidget* parent = nullptr);

  kv::ClientDataSet* CNormas;
  QLineEdit* Edit1;  // account
  QLineEdit* Edit2;  // its NIIF name
  QCheckBox* ckfiltro;
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  QToolButton* Refrescar;
  QPlainTextEdit* DBMemo1;  // the norm's text NNID_TEXTO
  QFrame* Panel1;           // the buttons "F5: Nuevo" to "Esc:Salir"
  QPushButton* SBNuevo;
  QPushButton* SBEliminar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBNuevoClick();
  void SBEliminarClick();

 protected:
  void FormClose() override;

 private:
  void leer();
  void mostrar_texto();
  QString cuenta_;
};
