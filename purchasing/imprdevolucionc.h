// The print of a stored purchase return (type 24), "Imprimir devolución", opened modally by its view with F2
// (Tfdmcmp.id_devolucion_impr): on the layout of type 24 and the return's prefix (no F10, no general layout) it prints
// the supplier, the returned invoice (the support document the note adjusts), the amounts, taxes and withholdings,
// "TIPO NOTA", the adjustment note's CUDS and QR (printing/documento_soporte.h), every line with the article's
// health-register data and the posting lines of both books. The copy counter is INVENTARIO's whatever COMPRAS says.
// "F12:Email" sends nothing. Its creation hands the return to the one sender (type 24: a return of a submitted
// invoice, CUDSFAC, without CUDS goes as the adjustment note) and reads the rows again after a code was stored, so
// the first print carries it. Example: DC 000001 prints its twelve colas, "TIPO NOTA" and the QR of its CUDS.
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
