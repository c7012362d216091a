// "Búsqueda de redenciones vendedor" (Tfbuscredencionv): the salesperson redemptions found by number, date or
// salesperson; F4 shows one, F3 cancels a valid one, giving its points back.
// Example: "&Fecha" with "2026/03/01" lists the redemptions of that day and after, newest first.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfbuscredencionv : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfbuscredencionv(QWidget* parent = nullptr);

  kv::ClientDataSet* CRedenciones;
  kv::Grilla* DBGrid1;
  QFrame* Panel1;  // the buttons "Buscar"
  QLineEdit* EBuscar;
  QRadioButton* RNumero;
  QRadioButton* RFecha;
  QRadioButton* RVendedor;
  QCheckBox* CBPosicion;
  QCheckBox* CBFiltros;
  QPushButton* SBBuscar;
  QFrame* Panel2;  // the buttons "F4:Modificar" to "Esc:Salir"
  QPushButton* SBModificar;
  QPushButton* SBAnular;
  QPushButton* SBSalir;

  bool FormCreate();
  void FormActivate() override;
  // Runs the search ordered by `orden` descending, then by key descending.
  void buscar(const QString& orden);
  void SBModificarClick();
  void SBAnularClick();

 private:
  QString columna_busqueda() const;
};
