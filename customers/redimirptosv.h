// A salesperson's points redemption ("Redimir puntos vendedor"): number, date, salesperson, prize and points;
// F2 stores it (number and key taken while storing, the points movement with it) and prints it. A redemption
// left with key 0 is offered back first: Retry takes it up with its number, Abort deletes it. Example: the first
// redemption shows "000001"; F2 stores it and opens its print.
#pragma once

#include "customers/puntos_datos.h"
#include "ui/ventana.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfredimirptosv : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfredimirptosv(QWidget* parent = nullptr);

  kv::ClientDataSet* CVendedores;
  QFrame* Panel1;
  QLineEdit* DBEdit1;  // "Número:"
  QDateEdit* DBFecha;
  QComboBox* DBLookupComboBox1;  // "Vendedor:"
  QLineEdit* DBEdit3;            // "Premio:"
  QLineEdit* DBEdit4;            // "Puntos:"
  QPushButton* SBBuscar;
  QPushButton* SBVendedores;
  QFrame* Panel2;
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  bool FormCreate();
  void SBGrabarClick();

  // The redemption on screen (a new one, or the one taken up with key 0).
  kv::puntos::Redencion redencion;
  bool incompleta = false;

 private:
  void mostrar();
};
