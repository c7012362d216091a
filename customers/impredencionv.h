// The print of a points redemption (Tfimpredencionv, type 81) on layout "0000": its number, the salesperson and
// the points held after it.
// Example: redemption "000001" of 1,500 points prints its number, the salesperson and the points held after it.
#pragma once

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimpredencionv : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimpredencionv(QWidget* padre = nullptr);

  bool FormCreate();
  void imprimir() override;

  kv::ClientDataSet* Cimpredencion;
  bool anulada = false;
  QLabel* Label1 = nullptr;  // "Prepare la impresora y presione Imprimir para generar la nota"
  QPushButton* botongrabar = nullptr;
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email"
  QPushButton* SBSalir = nullptr;

  kv::impresion::ValorItem item(const QString& dato);

 private:
  QString texto(const char* columna) const;
};
