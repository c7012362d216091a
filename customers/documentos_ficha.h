// The papers of one party of the master files — a third party, a salesperson: the list of its PDF documents
// with the selected one shown beside it, straight from the database (no file is written), and the entry of a
// new one. Each party's windows differ only in their table and in how the opener hands the party over, which
// `FichaDocumentos` says. Example: Tfdocsterc lists TERCERO_DOCUMENTOS of the NIT in Tfdmter.nit_tercero.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

#include "ui/ventana.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class VisorPdf;

namespace kv {
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

struct FichaDocumentos {
  QString tabla;    // "TERCERO_DOCUMENTOS"
  QString clave;    // the party's column, "TERC_NIT"
  QString prefijo;  // of the item, name and file columns, "TEDO"
  QString entrada;  // the window that adds one, "Tfnvodocterc"
  // The party the opener handed over (read and cleared), the heading that names it, and the hand-over to the
  // entry window (undone when that window cannot open).
  std::function<QVariant()> tomar;
  std::function<QString(const QVariant&)> rotulo;
  std::function<void(const QVariant&)> entregar;
  std::function<void()> olvidar;
};

// A third party's documents (the NIT in Tfdmter.nit_tercero) and a salesperson's (the code in
// Tfdmter.codigo_vendedor).
FichaDocumentos ficha_documentos_tercero();
FichaDocumentos ficha_documentos_vendedor();

// The list: "F5:Nuevo" opens the entry, "F3:Borrar" deletes the current document after asking, with option 12
// of the third parties' access module.
class VentanaDocumentosFicha : public kv::Ventana {
  Q_OBJECT
 public:
  VentanaDocumentosFicha(FichaDocumentos ficha, const QString& titulo, const QString& rotulo, QWidget* parent);

  kv::ClientDataSet* CDocumentos;
  QLabel* Rotulo;
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  VisorPdf* AcroPDF1;
  QFrame* Panel1;  // the buttons "F5:Nuevo" to "Esc:Salir"
  QPushButton* SBNuevo;
  QPushButton* SBBorrar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBNuevoClick();
  void SBBorrarClick();

 protected:
  void FormClose() override;
  QVariant clave_;

 private:
  QString campo(const char* sufijo) const { return ficha_.prefijo + sufijo; }
  void documento_actual();
  FichaDocumentos ficha_;
  QVariant mostrado_;
};

// A new document: its title and the PDF chosen, shown before it is stored. F2 stores it with the party's next
// item number (the table's trigger takes it) and closes; when the database refuses it the window stays with the
// file. A file that is no PDF is refused.
class VentanaNuevoDocumentoFicha : public kv::Ventana {
  Q_OBJECT
 public:
  VentanaNuevoDocumentoFicha(FichaDocumentos ficha, const QString& titulo, const QString& rotulo, QWidget* parent);

  QLabel* Rotulo;
  QLineEdit* ETitulo;  // "Título doc.:"
  QToolButton* BArchivo;
  VisorPdf* AcroPDF1;
  QFrame* Panel1;  // the buttons "F2:Grabar" to "Esc:Cancela"
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  void FormCreate();
  void BArchivoClick();
  void SBGrabarClick();
  const QByteArray& archivo() const { return archivo_; }

 protected:
  void FormClose() override;
  QVariant clave_;

 private:
  FichaDocumentos ficha_;
  QByteArray archivo_;
};
