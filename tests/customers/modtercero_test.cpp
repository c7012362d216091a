// The third party editor and its documents, opened through the window registry as the list's F4 (hidden at the
// counter) would: the customer and supplier rows its flags create, the access option of the save, the last
// change; the documents listed and shown from memory, numbered highest + 1, refused when they are no PDF, and
// deleted only with option 12.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "customers/docsterc.h"
#include "customers/modtercero.h"
#include "customers/nvodocterc.h"
#include "customers/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/visorpdf.h"

using kv::test::Entorno;

namespace {

// Drives the editor, the document list and the document entry window with synthetic keys and
// clicks, then reads the test database with SQL to see what was stored. The access rows a test
// needs are written first, and abrir() then hands the NIT over in fdmter and creates the window by
// its class name. Dialog answers and files to pick are set in e.dialogos before the key or click
// that asks for them. Windows created on the way are collected in ventanas, because a window may
// close or be deleted during a test.
class FichaTercero : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_customers();
    // The same module name that acceso() writes in its rows.
    fdm->modulo = "CAJA";
  }
  // Runs while the environment and its connection still exist, so the windows go before what they
  // use. A window already deleted has left a null pointer here, and deleting null does nothing.
  void TearDown() override {
    for (auto& w : ventanas) delete w.data();
  }
  // Overwrites the row when the option already has one, so a test can refuse an option and later
  // grant it: option 12 goes from N to S in the documents test.
  void acceso(int opcion, bool si) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                 "('CAJERO', 'CAJA', ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {opcion, si ? "S" : "N"});
  }
  // Returns null when no window of that class comes back, which is how a test sees that the
  // opening was refused; nothing is then added to ventanas.
  template <typename T>
  T* abrir(const QString& clase, const QString& nit) {
    // Must be set before the window is created: the NIT is not a parameter of crear_ventana().
    fdmter->nit_tercero = nit;
    auto* w = qobject_cast<T*>(kv::crear_ventana(clase));
    if (w) {
      ventanas << w;
      w->show();
      // QApplication::focusWidget() gives a widget of the active window, and the key helpers
      // depend on it.
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  // Real key events pass through the field's validator and signals, which setText() would bypass
  // in part. Delete clears the old text first, so the result never mixes with what was loaded, and
  // Return ends the entry.
  void teclear(QLineEdit* c, const QString& texto) {
    c->setFocus();
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, texto);
    QTest::keyClick(c, Qt::Key_Return);
  }
  // Sent to the widget with the focus, as the keyboard would do; an unhandled key climbs from
  // there to its parents. The window itself is used when nothing has the focus.
  void f2(QWidget* w) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F2); }
  int cuenta(const QString& sql) { return kv::valor_unico(fdm->Ketrova, sql).toInt(); }
  // Writes whatever bytes it is given, so the name can end in .pdf while the content is something
  // else. The file is closed when f goes out of scope, before the caller uses the path.
  QString pdf(const QString& nombre, const QByteArray& datos) {
    const QString r = dir.filePath(nombre);
    QFile f(r);
    f.open(QIODevice::WriteOnly);
    f.write(datos);
    return r;
  }
  Entorno e;
  QList<QPointer<QWidget>> ventanas;
  QTemporaryDir dir;
};

TEST_F(FichaTercero, ElEditorCreaLasFilasQueFaltanYMuestraElUltimoCambio) {
  acceso(10, true);
  auto* w = abrir<Tfmodtercero>("Tfmodtercero", "800123456");
  ASSERT_TRUE(w);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  // The NIT handed over is consumed by the opening, so a later window cannot pick it up by
  // accident.
  EXPECT_TRUE(fdmter->nit_tercero.isEmpty());
  EXPECT_TRUE(w->ENit->isReadOnly());
  EXPECT_TRUE(w->SBGrabar->isEnabled());
  EXPECT_TRUE(w->LModificado->text().startsWith("Modificado: ")) << w->LModificado->text().toStdString();
  // Without a supplier row at the start, the one counted after the save can only come from the
  // tick below.
  ASSERT_EQ(cuenta("SELECT COUNT(*) FROM PROVEEDORES WHERE TERC_NIT = '800123456'"), 0);
  QTest::mouseClick(w->ckAcreedor, Qt::LeftButton);
  teclear(w->ETelefono, "601 5550000");
  // The fields of the new third party's screen, stored by the editor too.
  struct Campo {
    QLineEdit* campo;
    const char* tecleado;
    const char* columna;
    const char* guardado;
  };
  // Typed and stored text differ where the column has its own type: the date goes in as 2020/03/15
  // and is compared in ISO form, 2020-03-15.
  const Campo campos[] = {{w->ENitconta, "900123456", "TERC_NITCONTA", "900123456"},
                          {w->EDvdian, "8", "TERC_DVDIAN", "8"},
                          {w->EActividad, "4711", "TERC_ACTIVIDAD", "4711"},
                          {w->EEmailfe, "fe@tornillo.co", "TERC_EMAILFE", "fe@tornillo.co"},
                          {w->EAniv, "2020/03/15", "TERC_ANIV", "2020-03-15"},
                          {w->EZonapostal, "110111", "TERC_ZONAPOSTAL", "110111"},
                          {w->EVrpatrimo, "1000000", "TERC_VRPATRIMO", "1000000"},
                          {w->EVringreso, "250000", "TERC_VRINGRESO", "250000"},
                          {w->EVregresos, "125000.5", "TERC_VREGRESOS", "125000.5"}};
  // Opened before the loop so that fields lying on this panel can take the focus teclear() gives
  // them.
  QTest::mouseClick(w->SBSagrilaft, Qt::LeftButton);
  for (const Campo& c : campos) teclear(c.campo, c.tecleado);
  f2(w);
  for (const Campo& c : campos) {
    const QVariant v =
        kv::valor_unico(fdm->Ketrova, QString("SELECT %1 FROM TERCEROS WHERE TERC_NIT = '800123456'").arg(c.columna));
    // Brings the column types to one comparable text: dates in ISO form, decimals through
    // kv::Decimal, and the rest trimmed, since Firebird pads CHAR columns with blanks.
    const QString t = v.metaType().id() == QMetaType::QDate             ? v.toDate().toString(Qt::ISODate)
                      : v.metaType().id() == qMetaTypeId<kv::Decimal>() ? kv::decimal_de(v).toString()
                                                                        : v.toString().trimmed();
    EXPECT_EQ(t, c.guardado) << c.columna << " " << e.dialogos.textos().join("|").toStdString();
  }
  // The condition on GRPR_COD also checks the value the save gives the new row.
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PROVEEDORES WHERE TERC_NIT = '800123456' AND GRPR_COD = '01'"), 1);
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = '800123456'").toString(),
            "601 5550000");
  EXPECT_TRUE(w->isVisible()) << "the editor stays open";
  // The label is refreshed by the save itself, with the window still open, and now ends in the
  // user who saved.
  EXPECT_TRUE(w->LModificado->text().endsWith("  CAJERO")) << w->LModificado->text().toStdString();
  // Customer off and on again: its row stays, none is added.
  const int clientes = cuenta("SELECT COUNT(*) FROM CLIENTES WHERE TERC_NIT = '800123456'");
  // One row has to exist beforehand: the two saves below switch the box both ways and must end at
  // this same count.
  ASSERT_EQ(clientes, 1);
  QTest::mouseClick(w->ckCliente, Qt::LeftButton);
  f2(w);
  QTest::mouseClick(w->ckCliente, Qt::LeftButton);
  f2(w);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CLIENTES WHERE TERC_NIT = '800123456'"), 1);
}

// The keys the editor's buttons show: F7 the accounts, F6 the SAGRILAFT data, F8 the documents.
TEST_F(FichaTercero, LasTeclasDeLosBotones) {
  acceso(10, true);
  auto* w = abrir<Tfmodtercero>("Tfmodtercero", "800123456");
  ASSERT_TRUE(w);
  auto tecla = [&](Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(w), k);
  };
  tecla(Qt::Key_F7);
  EXPECT_TRUE(w->PCuentas->isVisible());
  EXPECT_TRUE(kv::test::textos_cortados(w).isEmpty()) << kv::test::textos_cortados(w).join("\n").toStdString();
  QTest::mouseClick(w->BContinuar, Qt::LeftButton);
  tecla(Qt::Key_F6);
  EXPECT_TRUE(w->GSagrilaft->isVisible());
  EXPECT_TRUE(kv::test::textos_cortados(w).isEmpty()) << kv::test::textos_cortados(w).join("\n").toStdString();
  QTest::mouseClick(w->BContinuar2, Qt::LeftButton);
  tecla(Qt::Key_F8);
  Tfdocsterc* docs = w->findChild<Tfdocsterc*>();
  // The list may be a child of the editor or a window of its own, so the top level windows are
  // searched when findChild() gives nothing.
  if (!docs)
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<Tfdocsterc*>(t)) docs = d;
  ASSERT_TRUE(docs);
  // Registered for TearDown() because abrir() did not create it. If the editor owns it, it dies
  // with the editor and its pointer turns null.
  ventanas << docs;
}

// Esc with an address typed and not stored asks before it is lost: No keeps the window and the text, Yes closes it
// with nothing stored; opened again, Esc closes without a word.
TEST_F(FichaTercero, EscConLoEscritoSinGrabarPregunta) {
  acceso(10, true);
  // Esc may delete the window, so the pointer has to notice it; the later checks accept a deleted
  // window as well as a hidden one.
  QPointer<Tfmodtercero> w = abrir<Tfmodtercero>("Tfmodtercero", "800123456");
  ASSERT_TRUE(w);
  const QString antes =
      kv::valor_unico(fdm->Ketrova, "SELECT TERC_DIR FROM TERCEROS WHERE TERC_NIT = '800123456'").toString();
  w->EDireccion->setFocus();
  w->EDireccion->selectAll();
  // No Return follows, unlike in teclear(): the text is still being edited when Esc arrives.
  QTest::keyClicks(w->EDireccion, "CALLE 99 # 1-1");
  e.dialogos.responder(false);
  QTest::keyClick(w->EDireccion, Qt::Key_Escape);
  // Lets whatever the key posted to the event queue run before the window is looked at.
  QCoreApplication::processEvents();
  EXPECT_TRUE(e.dialogos.vio("Si cancela ahora perderá los datos no grabados, continuar?"));
  ASSERT_TRUE(w && w->isVisible());
  EXPECT_EQ(w->EDireccion->text(), "CALLE 99 # 1-1");
  e.dialogos.responder(true);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(w), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(w && w->isVisible());
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT TERC_DIR FROM TERCEROS WHERE TERC_NIT = '800123456'").toString(),
            antes);

  // The question seen above is still in the record and contains the text looked for at the end, so
  // it has to be cleared.
  e.dialogos.limpiar_registro();
  QPointer<Tfmodtercero> otra = abrir<Tfmodtercero>("Tfmodtercero", "800123456");
  ASSERT_TRUE(otra);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(otra),
                  Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(otra && otra->isVisible());
  EXPECT_FALSE(e.dialogos.vio("perderá"));
}

TEST_F(FichaTercero, SinLaOpcion10NoGrabaYUnNitQueYaNoEstaNoAbre) {
  acceso(10, false);
  auto* w = abrir<Tfmodtercero>("Tfmodtercero", "800123456");
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->SBGrabar->isEnabled());
  // The disabled button is not the only way to save; F2 has to respect the missing option too.
  teclear(w->ETelefono, "000");
  f2(w);
  EXPECT_NE(kv::valor_unico(fdm->Ketrova, "SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = '800123456'").toString(),
            "000");
  EXPECT_FALSE(abrir<Tfmodtercero>("Tfmodtercero", "999999999"));
  EXPECT_TRUE(e.dialogos.vio("No se encontró el NIT seleccionado."));
}

TEST_F(FichaTercero, DocumentosDesdeMemoriaNumeradosYBorradosConLaOpcion12) {
  acceso(12, false);
  auto* lista = abrir<Tfdocsterc>("Tfdocsterc", "800123456");
  ASSERT_TRUE(lista);
  ASSERT_EQ(lista->CDocumentos->registros(), 1);
  EXPECT_EQ(lista->AcroPDF1->paginas(), 1) << "the demo certificate is drawn";
  EXPECT_TRUE(QDir(e.inst.directorio()).entryList({"pdf*"}).isEmpty()) << "no file written";

  // A second document: the entry window refuses a file that is no PDF, then stores the PDF as item 2.
  QTest::keyClick(lista->DBGrid1, Qt::Key_F5);
  auto* nuevo = lista->findChild<Tfnvodocterc*>();
  if (!nuevo)
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* n = qobject_cast<Tfnvodocterc*>(t)) nuevo = n;
  ASSERT_TRUE(nuevo);
  ventanas << nuevo;
  teclear(nuevo->ETitulo, "RUT 2026");
  // The name ends in .pdf but the bytes are plain text, so the refusal has to come from the
  // content and not from the extension.
  e.dialogos.dar_archivo(pdf("nota.pdf", "no soy un pdf"));
  QTest::mouseClick(nuevo->BArchivo, Qt::LeftButton);
  EXPECT_TRUE(e.dialogos.vio("El archivo nota.pdf no es un documento PDF."));
  EXPECT_TRUE(nuevo->archivo().isEmpty());
  // The one stored document serves as a valid PDF. With a single row in the table the query needs
  // no condition.
  const QByteArray bytes = kv::valor_unico(fdm->Ketrova, "SELECT TEDO_ARCHIVO FROM TERCERO_DOCUMENTOS").toByteArray();
  e.dialogos.dar_archivo(pdf("rut.pdf", bytes));
  QTest::mouseClick(nuevo->BArchivo, Qt::LeftButton);
  EXPECT_EQ(nuevo->archivo(), bytes);
  QTest::keyClick(nuevo->ETitulo, Qt::Key_F2);
  EXPECT_EQ(cuenta("SELECT TEDO_ITEM FROM TERCERO_DOCUMENTOS WHERE TEDO_NOMBRE = 'RUT 2026'"), 2);
  // Called directly to have the list read again, without depending on the window system to
  // activate it.
  lista->FormActivate();
  EXPECT_EQ(lista->CDocumentos->registros(), 2);
  EXPECT_TRUE(QDir(e.inst.directorio()).entryList({"pdf*"}).isEmpty());

  // Delete without option 12: refused, and the list closes.
  QTest::keyClick(lista->DBGrid1, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM TERCERO_DOCUMENTOS"), 2);
  EXPECT_TRUE(lista->isHidden());

  acceso(12, true);
  // The refused delete closed the list, so a new one is opened now that the option is granted.
  lista = abrir<Tfdocsterc>("Tfdocsterc", "800123456");
  ASSERT_TRUE(lista);
  // Set before F3, since the deletion asks for confirmation. The answer is Yes, and of the two
  // documents one must remain.
  e.dialogos.responder(true);
  QTest::keyClick(lista->DBGrid1, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Desea borrar definitivamente el documento CAMARA DE COMERCIO 2026?"));
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM TERCERO_DOCUMENTOS"), 1);
}

TEST_F(FichaTercero, UnDocumentoQueNoSeGuardaDejaLaVentanaConSuArchivo) {
  // Makes the database refuse the insert, a failure the window cannot foresee. The grant matters
  // because Firebird checks USAGE on exceptions, and a privilege error would show another message
  // than the one expected.
  e.como_dueno({"CREATE EXCEPTION PRUEBA_DOCUMENTO 'documento rechazado'",
                "GRANT USAGE ON EXCEPTION PRUEBA_DOCUMENTO TO PUBLIC",
                "CREATE TRIGGER PRUEBA_DOCUMENTOS_BI FOR TERCERO_DOCUMENTOS BEFORE INSERT POSITION 5 AS BEGIN "
                "EXCEPTION PRUEBA_DOCUMENTO; END"});
  // Opened without the list: the NIT in fdmter is what abrir() gives it.
  auto* w = abrir<Tfnvodocterc>("Tfnvodocterc", "800123456");
  ASSERT_TRUE(w);
  const QByteArray bytes = kv::valor_unico(fdm->Ketrova, "SELECT TEDO_ARCHIVO FROM TERCERO_DOCUMENTOS").toByteArray();
  e.dialogos.dar_archivo(pdf("rut.pdf", bytes));
  QTest::mouseClick(w->BArchivo, Qt::LeftButton);
  f2(w);
  EXPECT_TRUE(e.dialogos.vio("documento rechazado"));
  EXPECT_TRUE(w->isVisible());
  // The bytes stay loaded after the failure, so the user can try again without picking the file a
  // second time.
  EXPECT_EQ(w->archivo(), bytes);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM TERCERO_DOCUMENTOS"), 1);
}

}  // namespace
