// One stored redemption shown read-only ("Consulta de Redención de puntos vendedor"); F2 prints it.
// Example: the search's F4 on "000003" shows its date, salesperson, prize and points.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QLineEdit;
class QPushButton;

class Tfconsrediptosv : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsrediptosv(QWidget* parent = nullptr);

  QFrame* Panel1;      // the fields "Número:" to "Puntos:"
  QLineEdit* DBEdit1;  // "Número:"
  QLineEdit* DBEdit2;  // "Fecha:"
  QLineEdit* DBEdit5;  // "Vendedor:"
  QLineEdit* DBEdit3;  // "Premio:"
  QLineEdit* DBEdit4;  // "Puntos:"
  QFrame* Panel2;      // the buttons "F2: Imprimir" to "Esc:Salir"
  QPushButton* SBImprimir;
  QPushButton* SBSalir;
  int id = 0;

  bool FormCreate();
  void SBImprimirClick();
};
