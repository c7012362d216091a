// A new document of a third party (Tfnvodocterc): its title and the PDF chosen, shown before F2 stores it with the
// NIT's next item number.
// Example: "RUT 2026" and rut.pdf for 800123456, which had document 1, become document 2.
#pragma once

#include "customers/documentos_ficha.h"

class Tfnvodocterc : public VentanaNuevoDocumentoFicha {
  Q_OBJECT
 public:
  explicit Tfnvodocterc(QWidget* parent = nullptr);
  QLabel* LTercero;
};
