#include "customers/nvodocvend.h"

Tfnvodocvend::Tfnvodocvend(QWidget* parent)
    : VentanaNuevoDocumentoFicha(ficha_documentos_vendedor(), "Registrar documento del vendedor", "LVendedor", parent) {
  setObjectName("fnvodocvend");
  LVendedor = Rotulo;
}
