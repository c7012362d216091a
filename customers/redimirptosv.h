// "Redimir puntos vendedor" (Tfredimirptosv): a salesperson's points redemption, number, date, prize and points;
// F2 stores it with its points movement and prints it.
// Example: the first redemption shows "000001"; F2 stores it and opens its print.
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
  QFrame* Panel1;      // the fields "Número:" to "Puntos:"
  QLineEdit* DBEdit1;  // "Número:"
  QDateEdit* DBFecha;
  QComboBox* DBLookupComboBox1;  // "Vendedor:"
  QLineEdit* DBEdit3;            // "Premio:"
  QLineEdit* DBEdit4;            // "Puntos:"
  QPushButton* SBBuscar;
  QPushButton* SBVendedores;
  QFrame* Panel2;  // the buttons "F2: Grabar" to "Esc:Salir"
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
