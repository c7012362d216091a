// "Búsqueda de Acreedores" (Tfbuscprove): the company's suppliers searched by NIT, name, code or contact, to pick
// one or to open its editor, payables and movements.
// Example: "car" with "Buscar en cualquier posición" finds "CARNES DEL VALLE" and "oscar duarte".
#pragma once

#include <QString>
#include <QVariantList>

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfbuscprove : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfbuscprove(QWidget* parent = nullptr);

  kv::ClientDataSet* QProveedores;
  QFrame* Panel1;  // the buttons "&Buscar"
  QLineEdit* EBuscar;
  QPushButton* SBBuscar;
  QGroupBox* RGBuscar;
  QRadioButton* RaNit;
  QRadioButton* RaNombre;
  QRadioButton* RaCodigo;
  QRadioButton* RaContacto;
  QCheckBox* CkCualquiera;
  QCheckBox* ckfiltro;
  kv::Grilla* DBGrid1;
  QFrame* Panel2;  // the buttons "F5:&Nuevo" to "Esc: Salir"
  QPushButton* SBNuevo;
  QPushButton* SBModificar;
  QPushButton* SBBorrar;
  QPushButton* SBCartera;
  QPushButton* SBMovimiento;
  QPushButton* SBSelec;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  bool modo_mantenimiento() const { return mantenimiento_; }

  void SBBuscarClick();
  void SBSelecClick();
  void SBNuevoClick();
  void SBModificarClick();
  void SBBorrarClick();
  void SBCarteraClick();
  void SBMovimientoClick();
  // A column title clicked: every supplier third party from then on, ordered by that column.
  void TituloClick(const QString& campo);

 protected:
  void FormClose() override;

 private:
  void Enter();
  QString nit_actual() const;
  QString campo_busqueda() const;
  // Reads the list again with the search condition (empty: none) ordered by the column, keeping the cursor on
  // `nit` when it is still listed.
  void abrir(const QString& condicion, const QVariant& parametro, const QString& orden, const QString& nit = {});
  bool mantenimiento_ = false;
  bool todos_ = false;
  QString condicion_;
  QVariant parametro_;
  QString orden_ = "TERC_NOM";
};
