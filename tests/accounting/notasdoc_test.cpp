// The notes of a document as a user keeps them: a note typed in the entry window with a PDF attached, listed and
// shown in the list, the line filter, a note refused for a missing type, deletion with its question, and the
// attachment written under the installation with a name the data cannot turn into a path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/notasdoc.h"
#include "accounting/nvanotadoc.h"
#include "accounting/registro.h"
#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"
#include "ui/visorpdf.h"

using kv::test::Entorno;

namespace {

// Each test starts with no notes and two known note types, and works on real windows made through
// the registry that SetUp fills.
class Notas : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user matters: a note stored from the entry window must carry CAJERO in NODO_USER.
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    // Notes hold a type number, so they go before the types and none is left pointing at a type
    // that is gone.
    kv::ejecutar(fdm->Ketrova, "DELETE FROM NOTAS_DOCUMENTO");
    kv::ejecutar(fdm->Ketrova, "DELETE FROM TIPO_NOTADOC");
    kv::ejecutar(fdm->Ketrova, "INSERT INTO TIPO_NOTADOC VALUES (1, 'SOPORTE BANCO')");
    // This name reads as a path on purpose, since the attachment's file is named after the type.
    // It also sorts before SOPORTE BANCO, which the choice by keyboard relies on.
    kv::ejecutar(fdm->Ketrova, "INSERT INTO TIPO_NOTADOC VALUES (2, '../../RECLAMO')");
  }
  // Runs before the environment member is destroyed, so windows that a failed ASSERT left open
  // still go while the data modules exist. The windows are gathered first as QPointers: if
  // deleting one takes another with it, that pointer turns null and its delete does nothing.
  void TearDown() override {
    QList<QPointer<QWidget>> abiertas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<Tfnotasdoc*>(w) || qobject_cast<Tfnvanotadoc*>(w)) abiertas << w;
    for (auto& w : abiertas) delete w.data();
  }

  // A PDF of `paginas` pages, each saying its text.
  QString pdf(const QString& nombre, int paginas) {
    const QString ruta = e.inst.ruta(nombre);
    QPdfWriter w(ruta);
    QPainter p(&w);
    for (int i = 0; i < paginas; ++i) {
      // QPdfWriter begins with a page of its own, so a break is needed only from the second page
      // on: for 2 pages newPage runs once.
      if (i > 0) w.newPage();
      p.drawText(200, 400, nombre + " " + QString::number(i + 1));
    }
    // Ends the painting while the writer is still alive, so the PDF is complete for callers that
    // read or attach it at once.
    p.end();
    return ruta;
  }
  // A file that cannot be opened gives empty bytes, and nota() stores empty bytes as NULL, that
  // is, as a note without attachment.
  static QByteArray contenido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A note stored directly: the fixture of the list's own cases.
  void nota(int id, int tipo_nota, const QString& resumen, const QVariant& item, const QByteArray& archivo = {}) {
    // The document is fixed at type 61, number 15, the one the tests open with lista(). The fixed
    // date turns up in the deletion question, and the text is built from the summary so a test can
    // tell which note is shown. A null item means the whole document.
    kv::ejecutar(
        fdm->Ketrova,
        "INSERT INTO NOTAS_DOCUMENTO (NODO_ID, TIDO_COD, NODO_IDDOC, NODO_TIPO, NODO_FECHA, NODO_USER, "
        "NODO_RESUMEN, NODO_TEXTO, NODO_ITEM, NODO_ARCHIVO) VALUES (?, 61, 15, ?, '2026-12-01', 'CAJERO', ?, "
        "?, ?, ?)",
        {id, tipo_nota, resumen, "Texto de " + resumen, item, archivo.isEmpty() ? QVariant() : QVariant(archivo)});
  }

  // The document is handed over through three fields of the data module, so they must be set
  // before the window is created. Returns null when no window of this class comes out.
  Tfnotasdoc* lista(const QString& tipo, const QString& id, const QString& item = {}) {
    fdm->tipo_doc = tipo;
    fdm->id_doc = id;
    fdm->item_doc = item;
    auto* w = qobject_cast<Tfnotasdoc*>(kv::crear_ventana("Tfnotasdoc"));
    if (w) {
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  // F5 gives the test no pointer to the window it opens, so it is looked up among the top-level
  // ones. Hidden ones are passed over, because a closed window may still exist.
  static Tfnvanotadoc* entrada() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* n = qobject_cast<Tfnvanotadoc*>(w); n && n->isVisible()) return n;
    return nullptr;
  }
  QStringList resumenes(Tfnotasdoc* w) {
    QStringList r;
    for (int i = 0; i < w->CNotas->registros(); ++i) r << w->CNotas->valor(i, "RESUMEN").toString().trimmed();
    return r;
  }

  Entorno e;
};

// Follows one note all the way: F5 in the list, typing and attaching in the entry window, F2, the
// stored row, then the list that shows it and writes its file.
TEST_F(Notas, NotaConPdfDesdeLaEntradaSeListaYSeMuestra) {
  QPointer<Tfnotasdoc> l = lista("61", "15");
  ASSERT_TRUE(l);
  // The list takes the three values and empties them on opening, so a window opened later cannot
  // pick up this document by mistake.
  EXPECT_TRUE(fdm->tipo_doc.isEmpty() && fdm->id_doc.isEmpty() && fdm->item_doc.isEmpty());
  EXPECT_EQ(l->CNotas->registros(), 0);

  QTest::keyClick(l->DBGrid1, Qt::Key_F5);
  QPointer<Tfnvanotadoc> n = entrada();
  ASSERT_TRUE(n) << e.dialogos.textos().join(" | ").toStdString() << fdm->barra()->texto().toStdString();
  EXPECT_TRUE(fdm->tipo_doc.isEmpty() && fdm->id_doc.isEmpty() && fdm->item_doc.isEmpty());
  QApplication::setActiveWindow(n);
  ASSERT_EQ(n->focusWidget(), n->DBLookupComboBox1) << "the note's type is typed first";
  QTest::keyClick(n->DBLookupComboBox1, Qt::Key_Down);  // first type by name: "../../RECLAMO"
  QTest::keyClick(n->DBLookupComboBox1, Qt::Key_Down);  // "SOPORTE BANCO"
  QTest::keyClick(n->DBLookupComboBox1, Qt::Key_Return);
  EXPECT_EQ(n->focusWidget(), n->DBEdit1) << "Enter moves on";
  QTest::keyClicks(n->DBEdit1, "CONSIGNACION DEL CHEQUE");
  QTest::keyClick(n->DBEdit1, Qt::Key_Return);
  QTest::keyClicks(n->DBEdit2, "BANCOLOMBIA 123");
  const QString archivo = pdf("soporte.pdf", 2);
  // The file dialog opens inside the click, so its answer has to be ready beforehand.
  e.dialogos.dar_archivo(archivo);
  QTest::mouseClick(n->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(n->AcroPDF1->paginas(), 2);
  n->DBMemo1->setFocus();
  QTest::keyClicks(n->DBMemo1, "Entregado en taquilla");
  QTest::keyClick(n->DBMemo1, Qt::Key_F2);
  // Storing may hide the window or delete it, so the pointer is tested before use; the QPointer
  // makes both outcomes readable.
  EXPECT_TRUE(!n || !n->isVisible()) << e.dialogos.textos().join(" | ").toStdString();

  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT TIDO_COD, NODO_IDDOC, NODO_TIPO, NODO_FECHA, NODO_USER, NODO_RESUMEN, NODO_IMAGEN, "
                           "NODO_TEXTO, NODO_ITEM, NODO_ARCHIVO, NODO_ID FROM NOTAS_DOCUMENTO");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0][0].toInt(), 61);
  EXPECT_EQ(f[0][1].toInt(), 15);
  EXPECT_EQ(f[0][2].toInt(), 1);
  EXPECT_EQ(f[0][3].toDate(), QDate::currentDate());
  EXPECT_EQ(f[0][4].toString().trimmed(), "CAJERO");
  EXPECT_EQ(f[0][5].toString(), "CONSIGNACION DEL CHEQUE");
  EXPECT_EQ(f[0][6].toString(), "BANCOLOMBIA 123");
  EXPECT_EQ(f[0][7].toString(), "Entregado en taquilla");
  EXPECT_TRUE(f[0][8].isNull()) << "a note on the whole document has no item";
  EXPECT_EQ(f[0][9].toByteArray(), contenido(archivo)) << "the PDF is kept whole";
  EXPECT_GT(f[0][10].toInt(), 0);

  // Back in the list: listed as soon as it is active again, its file written and shown.
  QApplication::setActiveWindow(l);
  // The reload hangs on FormActivate; calling it directly makes the check independent of when the
  // activation event arrives.
  l->FormActivate();
  ASSERT_EQ(l->CNotas->registros(), 1);
  const kv::TablaGrilla t = l->DBGrid1->tabla(false);
  EXPECT_EQ(t.titulos, QStringList({"Usuario", "Fecha", "Hora", "Tipo", "Nota"}));
  EXPECT_EQ(l->DBMemo1->toPlainText(), "Entregado en taquilla");
  // The name comes from the type, not from the file attached: soporte.pdf under type 1 is written
  // as SOPORTE BANCO.pdf.
  EXPECT_EQ(l->archivo_pdf().toStdString(), (e.inst.directorio() + "/pdf/SOPORTE BANCO.pdf").toStdString());
  EXPECT_EQ(contenido(l->archivo_pdf()), contenido(archivo));
  EXPECT_EQ(l->AcroPDF1->paginas(), 2);
  // A note longer than its column shows whole as the cell's tooltip.
  const int nota = l->DBGrid1->modelo()->columna("RESUMEN");
  // At 30 pixels the summary cannot fit, which is the case where the tooltip has to give the whole
  // text.
  l->DBGrid1->setColumnWidth(nota, 30);
  EXPECT_EQ(l->DBGrid1->ayuda_celda(l->DBGrid1->model()->index(0, nota)), "CONSIGNACION DEL CHEQUE");
}

// An empty item and "0" both stand for the whole document and list everything. Item "3" lists only
// its own line, leaving out even the note with no item.
TEST_F(Notas, FiltroPorItemYNotaNuevaConSuItem) {
  nota(1, 1, "TODO EL RECIBO", QVariant());
  nota(2, 1, "LINEA 3", 3);
  nota(3, 1, "LINEA 4", 4);
  struct Caso {
    QString item;
    QStringList vistas;
  };
  const Caso casos[] = {
      {"", {"TODO EL RECIBO", "LINEA 3", "LINEA 4"}},
      {"0", {"TODO EL RECIBO", "LINEA 3", "LINEA 4"}},
      {"3", {"LINEA 3"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.item.toStdString());
    QPointer<Tfnotasdoc> l = lista("61", "15", c.item);
    ASSERT_TRUE(l);
    EXPECT_EQ(resumenes(l), c.vistas);
    // The item is taken when the list is created, so each case needs a new window.
    delete l.data();
  }

  QPointer<Tfnotasdoc> l = lista("61", "15", "3");
  QTest::keyClick(l->DBGrid1, Qt::Key_F5);
  Tfnvanotadoc* n = entrada();
  ASSERT_TRUE(n);
  // The list emptied the shared fields when it opened, so item 3 and document 15 can reach the new
  // note only if the list kept them and passes them on with F5.
  EXPECT_EQ(n->TNotas->valor("NODO_ITEM").toInt(), 3);
  EXPECT_EQ(n->TNotas->valor("NODO_IDDOC").toInt(), 15);
}

// A refused store must keep the window, its text and the note number already drawn, so that a
// second F2 does not leave a gap in the numbering.
TEST_F(Notas, SinTipoNoSeGuardaYElSegundoF2UsaElMismoNumero) {
  ASSERT_TRUE(lista("61", "15"));
  QTest::keyClick(QApplication::activeWindow(), Qt::Key_F5);
  QPointer<Tfnvanotadoc> n = entrada();
  ASSERT_TRUE(n);
  QApplication::setActiveWindow(n);
  QTest::keyClicks(n->DBEdit1, "SIN TIPO");
  QTest::keyClick(n->DBEdit1, Qt::Key_F2);
  ASSERT_TRUE(n && n->isVisible()) << "the window stays open";
  // The user reads the field's caption, never its column: in the message, the status line and the error log.
  EXPECT_TRUE(e.dialogos.vio("Los campos Tipo nota,  son obligatorios."))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_FALSE(e.dialogos.textos().join(" | ").contains("NODO_")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(fdm->barra()->texto(), "Advertencia: Falta el valor del campo Tipo nota.")
      << fdm->barra()->texto().toStdString();
  {
    // The inner block closes the log before the second store runs.
    QFile errores(e.inst.ruta("ERRORES.TXT"));
    ASSERT_TRUE(errores.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(errores.readAll());
    EXPECT_TRUE(log.contains(",Falta el valor del campo Tipo nota.")) << log.toStdString();
    EXPECT_FALSE(log.contains("NODO_TIPO")) << log.toStdString();
  }
  // Kept in a variable now, because the window and its dataset may be gone after the F2 that
  // succeeds.
  const int drawn = n->TNotas->valor("NODO_ID").toInt();
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM NOTAS_DOCUMENTO").toInt(), 0);

  n->DBLookupComboBox1->setCurrentIndex(0);
  QTest::keyClick(n->DBEdit1, Qt::Key_F2);
  EXPECT_TRUE(!n || !n->isVisible());
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT NODO_ID FROM NOTAS_DOCUMENTO").toInt(), drawn);
  // This query draws a number itself, so it must come last. If the note got 8, it returns 9; had
  // the second F2 drawn again, it would return 10 or more.
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT NEXT VALUE FOR GEN_NOTAS_DOCUMENTO_ID FROM RDB$DATABASE").toInt(),
            drawn + 1)
      << "no second number drawn";
}

// F3 and the button must ask the same question, and only a Yes deletes, taking the current row and
// not simply the first.
TEST_F(Notas, BorrarPreguntaConElBotonYConF3) {
  QPointer<Tfnotasdoc> l = lista("61", "15");
  QTest::mouseClick(l->SBBorrar, Qt::LeftButton);  // empty list: nothing asked
  EXPECT_TRUE(e.dialogos.registro().empty());
  // The next notes go straight into the table, so the list is opened again to read them.
  delete l.data();

  nota(1, 1, "PRIMERA", QVariant());
  nota(2, 1, "SEGUNDA", QVariant());
  l = lista("61", "15");
  // F3, the key its button shows, asks as the button does; answered No, nothing is deleted.
  e.dialogos.responder(false);
  QTest::keyClick(l->DBGrid1, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Desea borrar definitivamente la nota PRIMERA de 2026/12/01?"))
      << e.dialogos.textos().join(" | ").toStdString();
  // Without this the question left by F3 would satisfy the check on the button.
  e.dialogos.limpiar_registro();
  e.dialogos.responder(false);
  QTest::mouseClick(l->SBBorrar, Qt::LeftButton);
  EXPECT_TRUE(e.dialogos.vio("Desea borrar definitivamente la nota PRIMERA de 2026/12/01?"))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(resumenes(l), QStringList({"PRIMERA", "SEGUNDA"}));
  // Moves to SEGUNDA, so the result tells deletion of the current row from deletion of the first.
  l->CNotas->ultimo();
  e.dialogos.responder(true);
  QTest::mouseClick(l->SBBorrar, Qt::LeftButton);
  EXPECT_EQ(resumenes(l), QStringList({"PRIMERA"}));
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM NOTAS_DOCUMENTO").toInt(), 1);
}

TEST_F(Notas, AdjuntosDelMismoTipoUsanUnArchivoYElNombreNoSaleDeLaCarpeta) {
  // The page counts 1, 3 and 2 differ so that the viewer's count shows which attachment is loaded,
  // even when two notes share one file name.
  nota(1, 1, "UNA PAGINA", QVariant(), contenido(pdf("a.pdf", 1)));
  nota(2, 1, "TRES PAGINAS", QVariant(), contenido(pdf("b.pdf", 3)));
  nota(3, 2, "SIN ARCHIVO", QVariant());
  nota(4, 2, "CON RUTA EN EL TIPO", QVariant(), contenido(pdf("c.pdf", 2)));
  QPointer<Tfnotasdoc> l = lista("61", "15");
  ASSERT_TRUE(l);
  const QString carpeta = e.inst.directorio() + "/pdf/";
  EXPECT_EQ(l->archivo_pdf().toStdString(), (carpeta + "SOPORTE BANCO.pdf").toStdString())
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(l->AcroPDF1->paginas(), 1);
  QTest::keyClick(l->DBGrid1, Qt::Key_Down);
  EXPECT_EQ(l->archivo_pdf().toStdString(), (carpeta + "SOPORTE BANCO.pdf").toStdString())
      << "the same file, overwritten";
  EXPECT_EQ(l->AcroPDF1->paginas(), 3);
  QTest::keyClick(l->DBGrid1, Qt::Key_Down);
  EXPECT_EQ(l->DBMemo1->toPlainText(), "Texto de SIN ARCHIVO");
  EXPECT_EQ(l->AcroPDF1->paginas(), 3) << "a note without a file leaves the viewer as it was";
  QTest::keyClick(l->DBGrid1, Qt::Key_Down);
  EXPECT_EQ(l->archivo_pdf().toStdString(), (carpeta + "RECLAMO.pdf").toStdString());
  EXPECT_EQ(l->AcroPDF1->paginas(), 2);
  // Joined unchanged, pdf/ and ../../RECLAMO would climb one level above the installation. That is
  // the place checked here.
  EXPECT_FALSE(QFile::exists(e.inst.directorio() + "/../RECLAMO.pdf"));
}

// A document number that is not numeric yields no window, and the message quotes what was
// received. The field is emptied in this case too, so the bad value does not reach the next
// window.
TEST_F(Notas, EntregaQueNoEsNumeroNoAbre) {
  EXPECT_EQ(lista("61", "QUINCE"), nullptr);
  EXPECT_TRUE(e.dialogos.vio("QUINCE")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(fdm->id_doc.isEmpty());
}

}  // namespace
