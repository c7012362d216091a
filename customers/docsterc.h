// The papers of one third party (Tfdocsterc): the list of its PDF documents and the selected one drawn below it,
// straight from the database; "F5:Nuevo" adds one, "F3:Borrar" deletes one.
// Example: the editor of 800123456 opens it; the list shows "1 CAMARA DE COMERCIO 2026".
#pragma once

#include "customers/documentos_ficha.h"

class Tfdocsterc : public VentanaDocumentosFicha {
  Q_OBJECT
 public:
  explicit Tfdocsterc(QWidget* parent = nullptr);
  QLabel* LTercero;
  QString nit() const { return clave_.toString(); }
};
