// The view of a stored supplier delivery note (type 22), "Consulta de remisión proveedor": the view frame
// (ui/vista_documento.h) with the note's row: its header (number, supplier, the supplier's own delivery number, the
// quotation and order it names, date, warehouse), the delivery record (when it was made ready and confirmed; hidden
// for a note without one), its flags, its lines with lot, expiry, inspection level and sample, discounts, taxes and
// negotiated cost ("Costo Neg." from the date COMPRAS/DOCUMENTOS sets), and the totals with "Suma Mercancía:" (the
// lines less their VAT and ultra-processed-food tax and the header's sugary-drinks tax). F2 prints it
// (Tfimprremisionc), F5 shows the line's warehouse, observation and lot, "F11:Contabilidad" posts it or opens its
// voucher, F12 its notes; "Replica Inv" copies its goods to the stock company as an entry when the setting asks for
// it. The opener writes the note's id into Tfdmfact.id_remision. Nothing of the note changes here. Example: RP
// 000001, thirty yoghurts of two lots from the dairy supplier, made ready at 08:15 and confirmed at 09:40.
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
