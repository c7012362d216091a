#include "customers/nvodocvend.h"

// A new document of a salesperson: its title and the PDF chosen, shown before it is stored. F2 stores it with the
// salesperson's next item number and closes; when the database refuses it the window stays with the file. A file that
// is no PDF is refused. The opener writes the code into Tfdmter.codigo_vendedor.
Tfnvodocvend::Tfnvodocvend(QWidget* parent)
    : VentanaNuevoDocumentoFicha(ficha_documentos_vendedor(), "Registrar documento del vendedor", "LVendedor", parent) {
  setObjectName("fnvodocvend");
  LVendedor = Rotulo;
}
