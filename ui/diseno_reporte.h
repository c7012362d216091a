// The designer of a stored report project ("F3: Diseñar" of the prints on a template): the components of each
// page of the project in a table, one row each (name, class, the column, parameter or text it shows, band, position,
// length and decimals), which the user changes, adds to or removes; "F2: Grabar" writes the project back
// (printing/proyecto_reporte.h: refused when it would not read back, the old file kept as ".bak", owner-only). The
// classes are the project's own (texto, linea, caja, parametro, campo, suma, pagina): a template holds no code.
// Example: the import invoice's "factpro.rav" opens on "Factpro.Page1" with "Memo2" first; its title changed to
// "FACTURA PROFORMA" and F2 leave factpro.rav with the new text and factpro.rav.bak with the old one.
#pragma once

#include <QJsonObject>
#include <QString>

#include "ui/ventana.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace kv {

class DisenoReporte : public Dialogo {
  Q_OBJECT
 public:
  // `texto`: the project to edit (the file's, or the shipped one when the file is missing); `ruta`: where F2
  // writes it.
  DisenoReporte(const QString& ruta, const QByteArray& texto, QWidget* padre = nullptr);

  QComboBox* CPaginas;  // "report / page"
  QTableWidget* Tabla;
  QPushButton *SBAgregar, *SBQuitar, *SBGrabar, *SBSalir;

  // The table's rows back into the page; then the whole project written. False when it was refused (told).
  bool grabar();
  void agregar();
  void quitar();

  static const QStringList& columnas();  // the table's column titles, in order

 private:
  void mostrar_pagina(int indice);
  void tomar_pagina();

  QString ruta_;
  QJsonObject raiz_;
  int pagina_ = -1;  // shown: index into the flattened (report, page) list
};

}  // namespace kv
