// The print of a stored purchase order (type 23), "Imprimir orden compra", opened modally by its view with F2
// (Tfdmcmp.id_orden_impr): on the layout of type 23 and the order's prefix it prints the supplier, the warehouses
// heading ten quantity columns (BODEGA1 .. BODEGA0, each line's quantity under its own), the amounts, bases and
// withholdings; a range of warehouses narrows it ("0" to "zz" when both boxes are empty), and with "Imprimir una
// página por cada bodega" each warehouse of the range that has lines gets its own printout from page 1, all in one
// job. "F12:Email" mails the order's PDF ("Orden compra No " + prefix + number, every warehouse in the one file) to
// the supplier; "F5: Exportar" writes the print rows of every warehouse to a file. One copy is counted per print
// that reached its destination; the window closes after each command. Example: OC 000001 prints its colas, water
// and beer for warehouses 01, 02 and 03 as three printouts, pages 1, 1 and 1.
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
