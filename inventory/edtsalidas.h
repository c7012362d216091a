// "Consulta de Salidas de mercancía" (Tfedtsalidas): a stored inventory issue (type 12) with its header and its
// lines' cost, VAT and total.
// Example: SA 000001 opens from the cross-references of invoice FV 00000002.
#pragma once

#include "ui/vista_documento.h"

class Tfedtsalidas : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfedtsalidas(QWidget* parent = nullptr);
};
