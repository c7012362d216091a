// The view of a stored purchase return (type 24), "Consulta devolución en compra": the view frame
// (ui/vista_documento.h) with the return's row: its header (number, supplier, the returned invoice, delivery note and
// the supplier's own note number, date, warehouse), its flags, its lines with their discounts, taxes and negotiated
// cost, the withholdings and totals with "Suma Mercancía:" (the lines less their VAT and the header's sugary-drinks
// and ultra-processed-food taxes) and "Neto a pagar:". F2 prints it (Tfimprdevolucionc), F5 shows the line's
// warehouse, observation and lot, F11 posts it or opens its voucher, F12 its notes; "Replica Inv" copies its goods to
// the stock company as an issue when the setting asks for it, "Replica Dev" the return itself into the related
// companies of its prefix. The opener writes the return's id into Tfdmfact.id_devolucion. Nothing of the return
// changes here. Example: DC 000001, twelve colas of FC 000101 sent back to the drinks distributor.
#pragma once

#include "ui/vista_documento.h"

class Tfconsdevolcomp : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfconsdevolcomp(QWidget* parent = nullptr);

  bool FormCreate();

  // "Suma Mercancía:" and "Neto a pagar:" of the open return.
  kv::Decimal suma_mercancia() const;
  kv::Decimal neto_a_pagar() const;

  void SpeedButton6Click();  // "F12:Notas"
  void ReplicaDevClick();    // "Replica Dev"
};
