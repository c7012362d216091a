// The payments of one receivables document: every receipt, advance, credit note or other document applied to
// it, with the amount and the withholdings of each, and the applied document's own view on "F4: Consultar" (or
// F4). Example: the cashier asks for the payments of invoice FV 00000015 and sees receipt RC 000003 of 20,000.00.
#pragma once

#include "ui/abonos_documento.h"

class Tfabonoscli : public kv::VentanaAbonosDocumento {
  Q_OBJECT
 public:
  explicit Tfabonoscli(QWidget* parent = nullptr);
};
