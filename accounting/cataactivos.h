// "Catálogo de activos" (Tfcataactivos): the fixed assets at a date with their values and depreciation in both
// books, printed on the report "RActivos" or "RActivosniif", or exported; it prints or exports once and closes.
// Example: date 20261130, "Código", "NIIF", F2: the NIIF catalogue with "Orden:Código:20261130" under the company.
#pragma once

#include "printing/ventana_impresion.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfcataactivos : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfcataactivos(QWidget* padre = nullptr);

  void FormCreate();
  // "F2: Imprimir".
  void imprimir() override;
  // "F4:Exportar" (a button only).
  void exportar();
  // "Esc:Salir", and the end of a print or export.
  void cerrar();

  // The stored report's file in the installation folder.
  static QString ruta_reporte();

  kv::ClientDataSet* QActivos;
  kv::Grilla* GExporta = nullptr;  // hidden: every column of the catalogue, for the export
  QLineEdit* EFecha = nullptr;     // "Fecha:" (aaaammdd)
  QCheckBox* CBSolo = nullptr;     // "Solo activos"
  QCheckBox* CBNiif = nullptr;     // "NIIF"
  QRadioButton* RCodigo = nullptr;
  QRadioButton* RDescripcion = nullptr;
  QLineEdit* ETitulo = nullptr;  // "Título:"
  QLabel* PEspere = nullptr;     // "Generando informe. espere un momento..."
  QFrame* Panel1 = nullptr;      // the buttons "F2: Imprimir" to "Esc:Salir"
  QPushButton* BImprimir = nullptr;
  QPushButton* BExportar = nullptr;
  QPushButton* SBSalir = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // Steps shared by print and export: the catalogue read; false (the window kept or closed as told) when there
  // is nothing to print.
  bool leer_catalogo();
  QString orden() const;
  void componer_titulo();
  void imprimir_reporte();
};
