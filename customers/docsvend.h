// The papers of one salesperson (contract, identity, certificates): the list of its PDF documents and the
// selected one shown beside it, straight from the database (no file is written, none is left behind).
// "F5:Nuevo" adds one in Tfnvodocvend; "F3:Borrar" deletes the current one after asking, with option 12 of the
// access module. The opener writes the code into Tfdmter.codigo_vendedor. Example: the salespeople's "Doctos"
// on salesperson 1; the list shows "1 CONTRATO 2026" and its page is drawn beside it.
#pragma once

#include "customers/documentos_ficha.h"

class Tfdocsvend : public VentanaDocumentosFicha {
  Q_OBJECT
 public:
  explicit Tfdocsvend(QWidget* parent = nullptr);
  QLabel* LVendedor;
  int vendedor() const { return clave_.toInt(); }
};
