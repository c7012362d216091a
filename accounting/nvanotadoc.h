// A new note on one document (Tfnvanotadoc): its type, summary, reference, text and, optionally, a PDF read whole
// into the database; F2 stores it and closes.
// Example: from the notes of receipt 15, "F5:Nueva", a note "SOPORTE BANCO" with its PDF, F2.
#pragma once

#include "ui/ventana.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class VisorPdf;

namespace kv {
class ClientDataSet;
}

class Tfnvanotadoc : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnvanotadoc(QWidget* parent = nullptr);

  // A new note for the document of the hand-over fields (cleared). false: they were not numbers.
  bool FormCreate();

  kv::ClientDataSet* CTiponota;
  kv::ClientDataSet* TNotas;
  QComboBox* DBLookupComboBox1;  // "Tipo nota:"
  QLineEdit* DBEdit1;            // "Nota:"
  QLineEdit* DBEdit2;            // "Documento:"
  QPushButton* SpeedButton1;     // picks the PDF
  QLabel* LUsuario;
  QLabel* LFecha;
  QPlainTextEdit* DBMemo1;  // the note's text NODO_TEXTO
  VisorPdf* AcroPDF1;
  QFrame* Panel1;  // the buttons "F2:Grabar" to "Esc:Cancela"
  QPushButton* SBGrabar;
  QPushButton* SBCancela;

  void SpeedButton1Click();
  void SBGrabarClick();

 protected:
  void FormClose() override;
};
