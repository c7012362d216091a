// "Imprimir devolución" (Tfimprdevolucionc): the print of a stored purchase return (type 24), the adjustment note
// of the support document, with its CUDS and QR; its creation submits the note when it has no code yet.
// Example: DC 000001 prints its twelve colas, "TIPO NOTA" and the QR of its CUDS.
#pragma once

#include "ui/impresion_documento.h"

class Tfimprdevolucionc : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprdevolucionc(QWidget* padre = nullptr);

  bool FormCreate();

  // The adjustment note's QR text of the print rows.
  QString texto_qr(const kv::ClientDataSet& filas) const;

 protected:
  void preparar_filas(kv::ClientDataSet& filas) override;
  kv::impresion::ValorItem item_encabezado(const kv::ClientDataSet& filas, const QString& dato) override;
  kv::impresion::ValorItem item_detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) override;

 private:
  QString pin_, consulta_;
};
