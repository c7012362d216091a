#include "customers/nvodocterc.h"

Tfnvodocterc::Tfnvodocterc(QWidget* parent)
    : VentanaNuevoDocumentoFicha(ficha_documentos_tercero(), "Registrar documento del tercero", "LTercero", parent) {
  setObjectName("fnvodocterc");
  LTercero = Rotulo;
}
