#include "customers/docsterc.h"

// The papers of one third party (tax registry, certificates, contracts): the list of its PDF documents and the selected
// one shown beside it, straight from the database (no file is written). "F5:Nuevo" adds one in Tfnvodocterc;
// "F3:Borrar" deletes the current one after asking, with option 12 of the third parties' access module. The opener
// writes the NIT into Tfdmter.nit_tercero.
Tfdocsterc::Tfdocsterc(QWidget* parent)
    : VentanaDocumentosFicha(ficha_documentos_tercero(), "Documentos por tercero", "LTercero", parent) {
  setObjectName("fdocsterc");
  LTercero = Rotulo;
}
