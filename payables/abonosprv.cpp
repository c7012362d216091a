#include "payables/abonosprv.h"

// The payments applied to one payables document: the payments, applications and cash receipts that paid it, with their
// dates, amounts and withholdings; the button "F4: Consultar" (no key) opens the application, payment or receipt.
// Opened by the open payables (F8) and the supplier movements (F8), which hand the document in Tfdm.tipo_doc and
// Tfdm.id_doc.
Tfabonosprv::Tfabonosprv(QWidget* parent)
    : kv::VentanaAbonosDocumento({"abonos_documento_cxpagar", {53, 61, 62}, false}, "fabonosprv", parent) {
  colocacion = kv::Colocacion::centrada(455, 240, 140, 135);
}
