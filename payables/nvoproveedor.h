// "Nuevo acreedor" (Tfnvoproveedor): a new supplier, its third party, supplier row and contacts stored together by
// F2, then copied to the related companies; the window stays with a blank record for the next one.
// Example: NIT 900555001, DISTRIBUIDORA ANDINA SAS, group BEBIDAS, "Cuenta x pagar:" ?2205 picked as 220505, F2.
#pragma once

#include <QStringList>

#include "payables/ficha_proveedor.h"

class Tfnvoproveedor : public FichaProveedor {
  Q_OBJECT
 public:
  explicit Tfnvoproveedor(QWidget* parent = nullptr);

  bool FormCreate();
  // F2: checks, composes a person's name, stores the record and copies it; then a blank record.
  void SBGrabarClick() override;
  // "Lee RUT" on the lines of a registry's text (the button reads them from the PDF the user picks).
  void importar_rut(const QStringList& lineas);
  void BDianClick();
  void BBancoClick();

 private:
  void nuevo();
  void nit_cambiado() override;
  void tipo_cambiado(bool primera) override;
  bool primer_cambio_hecho_ = false;
  bool revisando_ = false;
  bool grabando_ = false;
};
