// The print of a stored stock adjustment (type 14) on its layout (type 14 and the adjustment's prefix, "0000"
// after F10): each counted line with its previous balance, count, adjusted quantity, unit cost and value, the
// values before and after the count, the posting lines of both books, the void picture, the copy counter
// (INVENTARIO) and closing after the print. The layout's FORM_IMPRE is a printer code of "impresoras.cfg", taken
// only when no options dialog is offered; the orientation is never changed. "F12:Email" sends nothing. The
// adjustment window opens it through TfdmInv.id_ajuste. Example: AJ 000001 prints the detergent's 204 held and 201
// counted, -3 adjusted at 6,400: "TOTAL DOCUMENTO" -19,200.
#pragma once

#include "ui/impresion_documento.h"

class Tfimprajuste : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprajuste(QWidget* padre = nullptr);
};
