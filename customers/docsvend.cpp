#include "customers/docsvend.h"

Tfdocsvend::Tfdocsvend(QWidget* parent)
    : VentanaDocumentosFicha(ficha_documentos_vendedor(), "Documentos por vendedor", "LVendedor", parent) {
  setObjectName("fdocsvend");
  LVendedor = Rotulo;
}
