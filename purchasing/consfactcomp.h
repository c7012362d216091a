// "Consulta factura de compra" (Tfconsfactcomp): a stored purchase invoice (type 21) as the buyer reads it, with its
// lines, taxes, withholdings and "Neto a pagar:"; nothing of the invoice changes here.
// Example: FC 000101 of the drinks distributor, opened from the cola's movements: lines in two warehouses.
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
