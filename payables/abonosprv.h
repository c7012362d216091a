// The payments applied to one payables document (Tfabonosprv): the payments, applications and cash receipts that paid
// it with their amounts and withholdings; "F4: Consultar" opens one.
// Example: NDP 000001 lists CE 000001 of 116,500.00.
#pragma once

#include "ui/abonos_documento.h"

class Tfabonosprv : public kv::VentanaAbonosDocumento {
  Q_OBJECT
 public:
  explicit Tfabonosprv(QWidget* parent = nullptr);
};
