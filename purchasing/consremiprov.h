// "Consulta de remisión proveedor" (Tfconsremiprov): a stored supplier delivery note (type 22) with its delivery
// record, its lines with lot, expiry and inspection, and "Suma Mercancía:"; nothing of the note changes here.
// Example: RP 000001, thirty yoghurts of two lots from the dairy supplier, made ready at 08:15, confirmed at 09:40.
#pragma once

#include "ui/vista_documento.h"

namespace kv {
class PanelRevisionPrecios;
}

class Tfconsremiprov : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfconsremiprov(QWidget* parent = nullptr);

  bool FormCreate();

  // "Suma Mercancía:" of the open note.
  kv::Decimal suma_mercancia() const;

  void SpeedButton6Click();  // "F12:Notas"
  void RevPreciosClick();    // "F10:Revisar Precios": the sale-price revision panel over the view
  kv::PanelRevisionPrecios* revision_precios = nullptr;
  // The caption and box of a header field, by its caption.
  QWidget* control(const QString& titulo) const;
};
