// A new document of a salesperson: its title and the PDF chosen, shown before it is stored. F2 stores it with
// the salesperson's next item number and closes; when the database refuses it the window stays with the file.
// A file that is no PDF is refused. The opener writes the code into Tfdmter.codigo_vendedor. Example: "CEDULA"
// and cedula.pdf stored for salesperson 1, who already had document 1, become document 2.
#pragma once

#include "customers/documentos_ficha.h"

class Tfnvodocvend : public VentanaNuevoDocumentoFicha {
  Q_OBJECT
 public:
  explicit Tfnvodocvend(QWidget* parent = nullptr);
  QLabel* LVendedor;
};
