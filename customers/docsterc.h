// The papers of one third party (tax registry, certificates, contracts): the list of its PDF documents and the
// selected one shown beside it, straight from the database (no file is written). "F5:Nuevo" adds one in
// Tfnvodocterc; "F3:Borrar" deletes the current one after asking, with option 12 of the third parties' access
// module. The opener writes the NIT into Tfdmter.nit_tercero. Example: the editor of 800123456 opens it; the
// list shows "1 CAMARA DE COMERCIO 2026" and its page is drawn below.
#pragma once

#include "customers/documentos_ficha.h"

class Tfdocsterc : public VentanaDocumentosFicha {
  Q_OBJECT
 public:
  explicit Tfdocsterc(QWidget* parent = nullptr);
  QLabel* LTercero;
  QString nit() const { return clave_.toString(); }
};
