// The view of a stored inventory issue (type 12), "Consulta de Salidas de mercancía": the view frame
// (ui/vista_documento.h) with the row, its header (prefix, number, date, reference, third party, warehouse,
// concept, merchandise order, reservation) and line columns (cost, VAT, total). The opener writes the id
// into TfdmInv.id_salida. Example: SA 000001 opens from the cross-references of invoice FV 00000002.
#pragma once

#include "ui/vista_documento.h"

class Tfedtsalidas : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfedtsalidas(QWidget* parent = nullptr);
};
