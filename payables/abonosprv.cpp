#include "payables/abonosprv.h"

Tfabonosprv::Tfabonosprv(QWidget* parent)
    : kv::VentanaAbonosDocumento({"abonos_documento_cxpagar", {53, 61, 62}, false}, "fabonosprv", parent) {
  colocacion = kv::Colocacion::centrada(455, 240, 140, 135);
}
