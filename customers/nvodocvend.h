// A new document of a salesperson (Tfnvodocvend): its title and the PDF chosen, shown before F2 stores it with the
// salesperson's next item number.
// Example: "CEDULA" and cedula.pdf for salesperson 1, who had document 1, become document 2.
#pragma once

#include "customers/documentos_ficha.h"

class Tfnvodocvend : public VentanaNuevoDocumentoFicha {
  Q_OBJECT
 public:
  explicit Tfnvodocvend(QWidget* parent = nullptr);
  QLabel* LVendedor;
};
