#include "customers/nvodocterc.h"

// A new document of a third party: its title and the PDF chosen, shown before it is stored. F2 stores it with the NIT's
// next item number and closes; when the database refuses it the window stays with the file. A file that is no PDF is
// refused. The opener writes the NIT into Tfdmter.nit_tercero.
Tfnvodocterc::Tfnvodocterc(QWidget* parent)
    : VentanaNuevoDocumentoFicha(ficha_documentos_tercero(), "Registrar documento del tercero", "LTercero", parent) {
  setObjectName("fnvodocterc");
  LTercero = Rotulo;
}
