// The payments applied to one payables document: the payments, applications and cash receipts that paid it, with
// their dates, amounts and withholdings; the button "F4: Consultar" (no key) opens the application, payment or
// receipt. Opened by the open payables (F8) and the supplier movements (F8), which hand the document in
// Tfdm.tipo_doc and Tfdm.id_doc. Example: NDP 000001 lists CE 000001 of 116,500.00.
#pragma once

#include "ui/abonos_documento.h"

class Tfabonosprv : public kv::VentanaAbonosDocumento {
  Q_OBJECT
 public:
  explicit Tfabonosprv(QWidget* parent = nullptr);
};
