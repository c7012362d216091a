// "Impresión de facturas" (Tfimprfacturac): the print of a stored purchase invoice (type 21), opened by its view's F2,
// with the support document's CUDS and QR; each warehouse of a range may get its own printout.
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
