// The view of a stored purchase invoice (type 21), "Consulta factura de compra": the view frame
// (ui/vista_documento.h) with the invoice's row: its header (number, supplier, dates, the supplier's own number, the
// quotation, order and delivery note it came with, warehouse, exchange rate, CUDS, carrier and temperature), its
// flags, its lines with their discounts, taxes and negotiated cost ("Total Costoneg" with VAT and consumption when
// the prices carry no taxes), the prompt-payment discount, withholdings and totals with "Suma Mercancía:" and "Neto
// a pagar:", and "Ult.Costo:" of the current line. F2 prints it (Tfimprfacturac), F5 shows the line's warehouse,
// reference, observation, lot and supplier's code, F9 the labels of its lines, F11 posts it or opens its voucher, F12
// its notes; "Replica Inv" copies its stock entry into the stock company when the setting asks for it, "Replica Cmp"
// the invoice itself into the related companies of its prefix. The opener
// writes the invoice's id into Tfdmfact.id_factura. Nothing of the invoice changes here. Example: FC 000101 of the
// drinks distributor opens from the cola's movements with its lines in the main and the north warehouse.
#pragma once

#include "net/almera.h"
#include "ui/vista_documento.h"

namespace kv {
class PanelRevisionPrecios;
}

class Tfconsfactcomp : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfconsfactcomp(QWidget* parent = nullptr);

  bool FormCreate();

  // "Suma Mercancía:" and "Neto a pagar:" of the open invoice.
  kv::Decimal suma_mercancia() const;
  kv::Decimal neto_a_pagar() const;
  // "Ult.Costo:" of the current line: the article's last cost before the invoice's date; empty for a line without
  // article or unit.
  QString ultimo_costo() const;

  void AdvGlowButton3Click();  // "F9: Rótulos"
  void SpeedButton6Click();    // "F12:Notas"
  // "Replica Cmp": the copy of the invoice into the REPLICA_COMPRAS companies of its prefix.
  void ReplicaCmpClick();
  // "F10:Rev. Precios": the sale-price revision panel over the view.
  void RevPreciosClick();
  kv::PanelRevisionPrecios* revision_precios = nullptr;
  // "Almera": the invoice uploaded once to the document-management service (net/almera.h), the service's code kept
  // in the invoice's supplier movement (MOVIMIENTO_PROVEEDOR.MVPR_CODEALM, type 21); the request log is
  // "\Compras\LOGRESTALM.TXT". Nothing is said after a good upload.
  void AlmeraClick();
  // The record the upload sends: "code" the supplier's NIT and number, then the eighteen fields of the invoice.
  kv::almera::Documento documento_almera() const;
};
