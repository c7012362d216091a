// The papers of one salesperson (Tfdocsvend): the list of its PDF documents and the selected one drawn beside it,
// straight from the database; "F5:Nuevo" adds one, "F3:Borrar" deletes one.
// Example: the salespeople's "Doctos" on salesperson 1 lists "1 CONTRATO 2026" with its page beside it.
#pragma once

#include "customers/documentos_ficha.h"

class Tfdocsvend : public VentanaDocumentosFicha {
  Q_OBJECT
 public:
  explicit Tfdocsvend(QWidget* parent = nullptr);
  QLabel* LVendedor;
  int vendedor() const { return clave_.toInt(); }
};
