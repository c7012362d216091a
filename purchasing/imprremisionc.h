// The print of a stored supplier delivery note (type 22), "Imprimir remisión", opened modally by its view with F2
// (Tfdmcmp.id_remision_impr): on the layout of type 22 and the note's prefix (no F10, no general layout) it prints the
// supplier, the quotation and order the note names with the supplier's numbers of them, the amounts and taxes, every
// line with its lot and expiry, inspection level and sample, negotiated cost and the article's health-register data.
// The copy counter is INVENTARIO's. "F12:Email" sends nothing. Example: RP 000001 prints its two yoghurt lots, the
// first with its expiry, the second (a lot of year 9999) without.
#pragma once

#include "ui/impresion_documento.h"

class Tfimprremisionc : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprremisionc(QWidget* padre = nullptr);

 protected:
  kv::impresion::ValorItem item_encabezado(const kv::ClientDataSet& filas, const QString& dato) override;
  kv::impresion::ValorItem item_detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) override;
};
