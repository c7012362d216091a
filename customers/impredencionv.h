// The print of a points redemption (type 81, layout "0000"): one walk of the layout, every drawing and every
// header item at its own place, "anulado.bmp" first on a cancelled one. No copy counter and no audit mark; the
// company's own name, address and phones whatever the user's branch. Example: redemption "000001" of 1,500
// points prints its number, the salesperson as third party and the points held after it.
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
