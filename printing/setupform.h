// The print-options dialog: before a run the user chooses where the document goes (the printer, the
// on-screen preview or a file with its format), the number of copies, collation and duplex, and can open
// the printer set-up. It works on the print system of the window that shows it; "OK" writes the choice
// back, "Cancelar" cancels the run. Within a print run of several jobs it opens on the run's choice (see
// CorridaImpresion). Example: destination "&Archivo" with the name «factura» and the PDF
// format writes «factura.pdf»; the name «factura.pdf» picks the PDF format whatever the list showed, and the format
// picked afterwards sets the name's extension. The format chosen last is proposed again by the next dialog.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

#include "printing/sistema_impresion.h"

class TdtSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit TdtSetupForm(kv::impresion::SistemaImpresion* sistema, QWidget* padre = nullptr);

  kv::impresion::SistemaImpresion* sistema() const { return sistema_; }

  void FillFormatList();
  void UpdatePrinterLabel();
  // The save dialog's filter in the list form "description|*.EXT|...".
  const QString& filtro_guardar() const { return filtro_; }

  QLabel* PrinterLabel;
  QPushButton* SetupBB;
  QLineEdit* CopiesED;
  QCheckBox* CollateCK;
  QCheckBox* DuplexCK;
  QRadioButton* PrinterRB;
  QRadioButton* PreviewRB;
  QRadioButton* FileRB;
  QLineEdit* editFileName;
  QToolButton* FileNameSB;
  QComboBox* cboxFormat;
  QPushButton* bbtnOK;
  QPushButton* bbtnCancelar;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormShow();
  void PrinterRBClick();
  void FileRBClick();
  void editFileNameChange();
  void cboxFormatChange();
  void FileNameSBClick();
  void SetupBBClick();
  void bbtnOKClick();
  // A format's extension (".ndr", ".prn", a renderer's), and the format whose extension a name carries (-1: none).
  QString extension_formato(int formato) const;
  int formato_de_nombre(const QString& nombre) const;
  // The format list's entry of a print run's file format.
  int indice_formato(const kv::impresion::CorridaImpresion::Eleccion& e) const;

  kv::impresion::SistemaImpresion* sistema_;
  QString filtro_;
};
