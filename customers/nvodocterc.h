// A new document of a third party: its title and the PDF chosen, shown before it is stored. F2 stores it with
// the NIT's next item number and closes; when the database refuses it the window stays with the file. A file
// that is no PDF is refused. The opener writes the NIT into Tfdmter.nit_tercero. Example: "RUT 2026" and
// rut.pdf stored for 800123456, which already had document 1, become document 2.
#pragma once

#include "customers/documentos_ficha.h"

class Tfnvodocterc : public VentanaNuevoDocumentoFicha {
  Q_OBJECT
 public:
  explicit Tfnvodocterc(QWidget* parent = nullptr);
  QLabel* LTercero;
};
