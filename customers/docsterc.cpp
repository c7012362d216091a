#include "customers/docsterc.h"

Tfdocsterc::Tfdocsterc(QWidget* parent)
    : VentanaDocumentosFicha(ficha_documentos_tercero(), "Documentos por tercero", "LTercero", parent) {
  setObjectName("fdocsterc");
  LTercero = Rotulo;
}
