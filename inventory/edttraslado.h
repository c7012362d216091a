// "Consulta de traslados de mercancía" (Tfedttraslado): a stored transfer between warehouses (type 13), which the
// destination branch confirms here with its box and "F2: Grabar"; F2 prints it.
// Example: TR 000002 from the north warehouse opens for the main branch's cashier, who ticks the box and confirms it.
#pragma once

#include "ui/vista_documento.h"

class QLineEdit;

class Tfedttraslado : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfedttraslado(QWidget* parent = nullptr);

  bool FormCreate();
  // "F2: Grabar": stores the delivery confirmation.
  void SpeedButton11Click();
  bool en_confirmacion() const { return confirmacion_; }

  QCheckBox* CBConfirma = nullptr;       // "Entrega confirmada"
  QLineEdit* ENomTercero = nullptr;      // the third party's name beside "Tercero:"
  QPushButton* SpeedButton11 = nullptr;  // "F2: Grabar"

 protected:
  void FormActivate() override;

 private:
  bool confirmacion_ = false;
};
