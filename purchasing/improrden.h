// "Imprimir orden compra" (Tfimprorden): the print of a stored purchase order (type 23), opened by its view's F2, with
// a quantity column per warehouse; it also mails the order's PDF to the supplier or exports its rows.
// Example: OC 000001 prints its colas, water and beer for warehouses 01, 02 and 03 as three printouts, pages 1, 1, 1.
#pragma once

#include "ui/impresion_documento.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace kv {
class Grilla;
}

class Tfimprorden : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprorden(QWidget* padre = nullptr);

  bool FormCreate();
  void imprimir() override;
  // "F5: Exportar": the rows of every warehouse in the chosen format; the window closes after it.
  void ExportarClick();
  // The message of "F12:Email", as the supplier reads it.
  static QString cuerpo_orden(const QString& proveedor, const QString& numero, const QString& fecha);

  QGroupBox* GroupBox1;          // "Rango de Bodegas"
  QComboBox* DBLookupComboBox1;  // "Desde:"
  QComboBox* DBLookupComboBox2;  // "Hasta:"
  QCheckBox* CheckBox1;          // "Imprimir una página por cada bodega"
  QPushButton* BExportar;        // "F5: Exportar"
  kv::Grilla* GExporta;          // hidden: the export's rows

 protected:
  QVariantList parametros_filas() const override { return {id_documento, desde_, hasta_}; }
  void preparar_filas(kv::ClientDataSet& filas) override;
  kv::impresion::ValorItem item_encabezado(const kv::ClientDataSet& filas, const QString& dato) override;
  kv::impresion::ValorItem item_detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) override;
  std::optional<kv::impresion::CorreoDocumento> correo_documento() override;

 private:
  QString desde_ = "0", hasta_ = "zz";
  kv::ClientDataSet* CExporta;
};
