#include "customers/docsvend.h"

// The papers of one salesperson (contract, identity, certificates): the list of its PDF documents and the selected one
// shown beside it, straight from the database (no file is written, none is left behind). "F5:Nuevo" adds one in
// Tfnvodocvend; "F3:Borrar" deletes the current one after asking, with option 12 of the access module. The opener
// writes the code into Tfdmter.codigo_vendedor.
Tfdocsvend::Tfdocsvend(QWidget* parent)
    : VentanaDocumentosFicha(ficha_documentos_vendedor(), "Documentos por vendedor", "LVendedor", parent) {
  setObjectName("fdocsvend");
  LVendedor = Rotulo;
}
