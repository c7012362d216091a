// The papers of one salesperson (contract, identity, certificates): the list of its PDF documents and the
// selected one shown beside it, straight from the database (no file is written, none is left behind).
// "F5:Nuevo" adds one in Tfnvodocvend; "F3:Borrar" deletes the current one after asking, with option 12 of the
// access module. The opener writes the code into Tfdmter.codigo_vendedor. Example: the salespeople's "Doctos"
// on salesperson 1; the list shows "1 CONTRATO 2026" and its page is drawn beside it.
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

class Tfdocsvend : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfdocsvend(QWidget* parent = nullptr);

  kv::ClientDataSet* CDocumentos;
  QLabel* LVendedor;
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
  int vendedor() const { return vendedor_; }

 protected:
  void FormClose() override;

 private:
  void documento_actual();
  int vendedor_ = 0;
  QVariant mostrado_;
};
