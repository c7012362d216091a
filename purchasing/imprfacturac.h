// The print of a stored purchase invoice (type 21), "Impresión de facturas", opened modally by its view with F2
// (Tfdmcmp.id_factura_impr): on the layout of type 21 and the invoice's prefix ("0000" after F10) it prints the
// supplier, the amounts, taxes and withholdings, the numbering authorisation, the support document's CUDS and QR
// (printing/documento_soporte.h), every line with the article's health-register data and the posting lines of both
// books; a range of warehouses narrows it, and with "Imprimir una página por cada bodega" each warehouse of the range
// that has lines gets its own printout from page 1, all in one job. With "Imprimir Acta de recepción técnica" (shown
// for an invoice that generates it) the technical reception certificate follows on layout 221 of the certificate's
// prefix, over the whole range and without posting lines. One copy is counted per F2 that printed the invoice; the
// window closes after F2. Its creation submits an invoice without CUDS as an electronic support document through
// the one sender (einvoice/envio.h, type 21), which applies the gate and stores the code the print then carries.
// Example: FC 000101 prints its colas and water of warehouses 01 and 02 as two printouts, pages 1 and 1.
#pragma once

#include "ui/impresion_documento.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

class Tfimprfacturac : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprfacturac(QWidget* padre = nullptr);

  bool FormCreate();
  void imprimir() override;

  QGroupBox* GroupBox1;          // "Rango de Bodegas"
  QComboBox* DBLookupComboBox1;  // "Desde:"
  QComboBox* DBLookupComboBox2;  // "Hasta:"
  QCheckBox* CheckBox1;          // "Imprimir una página por cada bodega"
  QCheckBox* CheckBox2;          // "Imprimir Acta de recepción técnica"
  QCheckBox* ckmoneda;           // "Imprimir factura en moneda extranjera": shown for an invoice in another
                                 // currency; the print is in pesos

  // The support document's QR text of the print rows.
  QString texto_qr(const kv::ClientDataSet& filas) const;

 protected:
  QVariantList parametros_filas() const override { return {id_documento, desde_, hasta_}; }
  void preparar_filas(kv::ClientDataSet& filas) override;
  kv::impresion::ValorItem item_encabezado(const kv::ClientDataSet& filas, const QString& dato) override;
  kv::impresion::ValorItem item_detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) override;
  QString prefijo_documento() const override { return prefijo_; }

 private:
  void imprimir_acta();

  QString desde_ = "0", hasta_ = "zz";
  QString prefijo_, prefijo_acta_;
  QString pin_, consulta_;
};
