// The notes of one document or line (Tfnotasdoc): who wrote each, when, its text and its attached PDF, shown as the
// cursor moves; "F5:Nueva" adds one, "F3:Borrar" deletes one.
// Example: the receipt query's F12 lists the notes of receipt 15; on "SOPORTE BANCO" its PDF shows under the list.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class VisorPdf;

namespace kv {
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

class Tfnotasdoc : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnotasdoc(QWidget* parent = nullptr);

  // Takes the document from Tfdm.tipo_doc, Tfdm.id_doc and Tfdm.item_doc (and clears them) and lists its notes.
  // false: the hand-over was not a number (the user was told).
  bool FormCreate();

  kv::ClientDataSet* CNotas;
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  QToolButton* Refrescar;
  VisorPdf* AcroPDF1;
  QPlainTextEdit* DBMemo1;  // the note's text
  QFrame* Panel1;           // the buttons "F5:Nueva" to "Esc:Cancela"
  QPushButton* SBNueva;
  QPushButton* SBBorrar;
  QPushButton* SBSalir;

  int tipo() const { return tipo_; }
  int id() const { return id_; }
  int item() const { return item_; }
  // The file the current note's attachment was written to (empty: none shown yet).
  QString archivo_pdf() const;

  void SBNuevaClick();
  void SBBorrarClick();
  void FormActivate() override;

 protected:
  void FormClose() override;

 private:
  void nota_actual();
  int tipo_ = 0, id_ = 0, item_ = 0;
  QVariant nota_mostrada_;
};
