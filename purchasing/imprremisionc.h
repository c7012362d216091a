// "Imprimir remisión" (Tfimprremisionc): the print of a stored supplier delivery note (type 22), every line with
// its lot and expiry, inspection level and sample.
// Example: RP 000001 prints its two yoghurt lots, the first with its expiry, the second (a lot of year 9999) without.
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
