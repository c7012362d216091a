// "Búsqueda de Acreedores": the company's suppliers, searched by NIT, name, supplier code or contact (anywhere in
// the column or from the typed text onward). As a picker (the import invoice's supplier) Enter hands the row's
// NIT back in Tfdmter.nit_elegido and closes; in maintenance Enter and a double click open the supplier editor.
// Either way it opens the new supplier (F5), the editor (F4), deletes a supplier with its third party (F3) and
// opens the supplier's open payables (F8) and movements (F9). A column title click lists every supplier third
// party, carriers and those without a supplier row included, from then on. Example: "car" with "Buscar en
// cualquier posición" finds "CARNES DEL VALLE" and "oscar duarte"; unticked, the names from CAR onward.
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
  QFrame* Panel1;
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
  QFrame* Panel2;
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
