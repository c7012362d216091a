// The print of a stored inventory entry (type 11) on its layout (type 11 and the entry's prefix, "0000" after F10):
// every line with its costs, discount, taxes, lot and the article's health-register data, the posting lines of both
// books, the void picture, the copy counter (INVENTARIO) and closing after the print. The layout's FORM_IMPRE is a
// printer code of "impresoras.cfg", taken only when no options dialog is offered. "F12:Email" sends nothing. The
// entry view opens it through TfdmInv.id_entrada. Example: EN 000001 prints its three lines, "ITEM " 1 to 3, and
// "TOTAL ITEM" 54,054 for the yoghurt (51,480 plus its VAT).
#pragma once

#include "ui/impresion_documento.h"

class Tfimprentrada : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprentrada(QWidget* padre = nullptr);
};
