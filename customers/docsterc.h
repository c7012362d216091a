// The papers of one third party (tax registry, certificates, contracts): the list of its PDF documents and the
// selected one shown beside it, straight from the database (no file is written). "F5:Nuevo" adds one in
// Tfnvodocterc; "F3:Borrar" deletes the current one after asking, with option 12 of the third parties' access
// module. The opener writes the NIT into Tfdmter.nit_tercero. Example: the editor of 800123456 opens it; the
// list shows "1 CAMARA DE COMERCIO 2026" and its page is drawn below.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QLabel;
class QPushButton;
class VisorPdf;

namespace kv {
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

class Tfdocsterc : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfdocsterc(QWidget* parent = nullptr);

  kv::ClientDataSet* CDocumentos;
  QLabel* LTercero;
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  VisorPdf* AcroPDF1;
  QFrame* Panel1;
  QPushButton* SBNuevo;
  QPushButton* SBBorrar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBNuevoClick();
  void SBBorrarClick();
  const QString& nit() const { return nit_; }

 protected:
  void FormClose() override;

 private:
  void documento_actual();
  QString nit_;
  QVariant mostrado_;
};
