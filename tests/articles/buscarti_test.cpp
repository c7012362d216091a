// The article search driven through its fields and grid inside an MDI area: searching word by word, the
// hand-back of the choice to the window that opened it, deleting with two companies of the group, choosing
// several, access refusals and the windows it opens through the registry.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "articles/buscarti.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/ventanas.h"
#include "tests/data/dmart_prueba.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/construir.h"
#include "ui/grilla.h"

namespace kv::test {

namespace {

// The window of a document that asks for an article: it takes the code at its next activation.
class Documento : public kv::Ventana {
 public:
  explicit Documento(QWidget* padre = nullptr) : kv::Ventana(padre) {
    setObjectName("Documento");
    kv::ui::construir(this, kv::ui::columna({kv::ui::campo(Codigo, "Codigo")}));
  }
  // Takes a waiting code once: reading it empties the shared field, so a second activation adds
  // nothing and an empty field leaves the list as it was.
  void FormActivate() override {
    if (!fdm->codigo_articulo.isEmpty()) recibidos << fdm->codigo_articulo;
    fdm->codigo_articulo.clear();
  }
  QLineEdit* Codigo;
  QStringList recibidos;
};

// Runs the search inside a real MDI area, with its neighbour windows replaced by stubs that only
// note their opening. Each test opens the search with or without an opener, drives it by keys, and
// reads the result from the dataset, the shared data module or the database.
class Buscarti : public Articulos {
 protected:
  void SetUp() override {
    Articulos::SetUp();
    area.resize(1366, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    kv::set_contenedor_hijas([this](QWidget* w) {
      QMdiSubWindow* s = area.addSubWindow(w);
      // Closing a subwindow deletes it together with the search inside it, which is what turns
      // busqueda null and lets cerrada() tell closed from open.
      s->setAttribute(Qt::WA_DeleteOnClose);
      w->show();
    });
    registrar_ventanas_articles();
    // The list is shared with the stubs below, which capture nothing; emptied here so that a test
    // compares only its own openings.
    abiertas().clear();
    // The stub notes the code at the moment the window is asked for, so the field must be filled
    // before the opening. Returning null means no editor is built and the search keeps running. It
    // is registered after the module's own windows, so it is the last one under this name.
    kv::registrar_ventana("TFEditararti", "Modificar artículo", [](QWidget*) -> QWidget* {
      abiertas() << "TFEditararti " + fdm->codigo_articulo;
      return nullptr;
    });
    kv::registrar_ventana("TFExistencias", "Existencias", [](QWidget*) -> QWidget* {
      abiertas() << "TFExistencias " + fdm->codigo_articulo_exist;
      return nullptr;
    });
    e.dm->principal().es_administrador = true;
  }
  void TearDown() override {
    // KV_CAPTURAS=<folder>: a picture of the MDI area as each test left it, to look at the window.
    if (qEnvironmentVariableIsSet("KV_CAPTURAS"))
      area.grab().save(qEnvironmentVariable("KV_CAPTURAS") + "/" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    // The container function holds this fixture's pointer, so it is dropped first; then the
    // windows close, and procesar() carries out their deletions while the area still exists.
    kv::set_contenedor_hijas(nullptr);
    area.closeAllSubWindows();
    procesar();
    // Put back the registry's captions for the next test.
    registrar_ventana("TFEditararti", "Modificar artículo", {});
  }
  // Qt does not deliver deferred deletions from a plain processEvents() call, so they are sent
  // explicitly. Several rounds are run because handling one event may post another.
  static void procesar() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // The result is null when the opening fails or the active window is of another class. The
  // callback keeps a bare pointer to the opener, which must therefore outlive the search.
  TFBuscarti* abrir_desde(kv::Ventana* opener) {
    busqueda = nullptr;
    if (opener->abrir_eleccion("TFBuscarti", [opener] { opener->FormActivate(); }) && area.activeSubWindow())
      busqueda = qobject_cast<TFBuscarti*>(area.activeSubWindow()->widget());
    procesar();
    return busqueda;
  }
  TFBuscarti* abrir_sola() {
    QWidget* w = kv::crear_ventana("TFBuscarti");
    if (w) kv::mostrar_hija(w);
    busqueda = qobject_cast<TFBuscarti*>(w);
    procesar();
    return busqueda;
  }

  // What the user does: the column clicked, the text typed, Enter.
  void buscar(int columna, const QString& texto) {
    // This order gives columna its meaning: 0 code, 1 description, 2 additional, 3 barcode. The
    // index is not checked, so it must stay within 0 to 3.
    QRadioButton* rb[] = {busqueda->RBCodigo, busqueda->RBDescripcion, busqueda->RBAdicional, busqueda->RBBarras};
    rb[columna]->click();
    busqueda->EBuscar->setFocus();
    // Selecting everything before Backspace removes the previous search; otherwise "refrescos
    // lacteos" would be added to "gaseosa 400".
    busqueda->EBuscar->selectAll();
    QTest::keyClick(busqueda->EBuscar, Qt::Key_Backspace);
    QTest::keyClicks(busqueda->EBuscar, texto);
    QTest::keyClick(busqueda->EBuscar, Qt::Key_Return);
  }
  QStringList encontrados() const {
    QStringList r;
    for (int i = 0; i < busqueda->CArticulos->registros(); ++i)
      r << busqueda->CArticulos->valor(i, "CODIGO").toString();
    return r;
  }
  // Moves the grid's cursor to the article by keys.
  void ir_a(const QString& codigo) {
    busqueda->DBGrid1->setFocus();
    // Starts from the first row and checks before each Down, so with 2002, 2003, 2001, 3001
    // listed, 2003 takes one key press. It relies on the dataset's current record following the
    // grid's cursor.
    QTest::keyClick(busqueda->DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < busqueda->CArticulos->registros(); ++i) {
      if (busqueda->CArticulos->texto("CODIGO").trimmed() == codigo) return;
      QTest::keyClick(busqueda->DBGrid1, Qt::Key_Down);
    }
    // Reached at once on an empty list. The failure does not stop the test, which goes on with the
    // cursor on another row.
    ADD_FAILURE() << "no está el artículo " << codigo.toStdString();
  }
  bool cerrada() {
    // The deletion is only queued when the window closes, so it has to be carried out before the
    // pointer can be trusted to be null.
    procesar();
    return busqueda.isNull();
  }

  QMdiArea area;
  QPointer<TFBuscarti> busqueda;
};

TEST_F(Buscarti, BuscaPalabraPorPalabraYEntregaLaEleccion) {
  auto* doc = new Documento;
  kv::mostrar_hija(doc);
  fdm->codigo_articulo = "viejo";  // left by somebody: the search clears it at activation
  ASSERT_TRUE(abrir_desde(doc));
  EXPECT_TRUE(busqueda->RBAdicional->isChecked());
  EXPECT_TRUE(busqueda->ckcualquier->isChecked());
  EXPECT_FALSE(busqueda->ckinact->isVisible());
  EXPECT_TRUE(busqueda->SBSelecciona->isVisible());
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(busqueda).empty());

  // Word by word by configuration, the cursor in the search box.
  EXPECT_TRUE(busqueda->ckpalabras->isChecked());
  EXPECT_TRUE(busqueda->EBuscar->hasFocus());
  // The box was checked at opening, so this click turns it off for the first search; the next
  // click turns it on again for the second.
  busqueda->ckcualquier->click();
  buscar(1, "gaseosa 400");
  EXPECT_EQ(encontrados(), QStringList({"2001"}));
  EXPECT_EQ(fdm->orden_busqueda_articulos, "DES");
  EXPECT_TRUE(busqueda->DBGrid1->hasFocus());
  busqueda->ckcualquier->click();
  buscar(2, "refrescos lacteos");
  EXPECT_EQ(encontrados(), QStringList({"2002", "2003", "2001", "3001"}));  // by description
  ir_a("2003");
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_Return);
  EXPECT_TRUE(cerrada());
  // One entry only, even if the document is activated more than once, because the first activation
  // empties the shared code.
  EXPECT_EQ(doc->recibidos, QStringList({"2003"}));

  // Closed with Esc it hands back nothing.
  ASSERT_TRUE(abrir_desde(doc));
  QTest::keyClick(busqueda->EBuscar, Qt::Key_Escape);
  EXPECT_TRUE(cerrada());
  // A code handed back on Esc would show here as a second entry.
  EXPECT_EQ(doc->recibidos, QStringList({"2003"}));
}

TEST_F(Buscarti, TextoYCodigoDelQueAbreYTeclas) {
  fdmArt->criterio_busqueda_articulo = "cerveza";
  ASSERT_TRUE(abrir_sola());
  EXPECT_EQ(busqueda->EBuscar->text(), "cerveza");
  EXPECT_EQ(encontrados(), QStringList({"2003"}));
  // The text serves one opening; left in place, it would also filter the next search opened.
  EXPECT_TRUE(fdmArt->criterio_busqueda_articulo.isEmpty());
  busqueda->cerrar();
  EXPECT_TRUE(cerrada());

  // A code handed over is located; F4 opens the editor on it; F8 the stock, refused for no stock control.
  fdm->codigo_articulo = "1004";
  ASSERT_TRUE(abrir_sola());
  EXPECT_EQ(busqueda->CArticulos->texto("CODIGO"), "1004");
  busqueda->DBGrid1->setFocus();
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_F4);
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_F8);
  EXPECT_EQ(abiertas(), QStringList({"TFEditararti 1004", "TFExistencias 1004"}));
  ir_a("9001");
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_F8);
  EXPECT_EQ(cajas(), QStringList({"El artículo 9001 no tiene control de existencias."}));
  // F9: the prices of the current article, and the search stays.
  kv::registrar_ventana("Tfconsprecios", "Consulta de Precios", [](QWidget*) -> QWidget* {
    abiertas() << "Tfconsprecios " + fdm->codigo_articulo_adic;
    return nullptr;
  });
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_F9);
  // Third entry, because the refused F8 on 9001 opened nothing. value() gives an empty string if
  // the entry is missing, so a failure here does not crash.
  EXPECT_EQ(abiertas().value(2), "Tfconsprecios 9001");
  // F2 from the grid goes to the box; Shift+F12 too.
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_F2);
  EXPECT_TRUE(busqueda->EBuscar->hasFocus());
  EXPECT_FALSE(cerrada());
}

TEST_F(Buscarti, BorraConConfirmacionYEnLasOtrasCompanias) {
  e.inst.agregar_compania("002");
  sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
      "('002', 'COMERCIAL NORTE', ?, 'S')",
      {e.inst.servidor()});
  // Port 1 is meant to refuse the connection: this company stands for one that cannot be reached
  // while the other can.
  sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
      "('004', 'COMERCIAL CERRADA', ?, 'S')",
      {"127.0.0.1/1:" + e.inst.directorio()});
  conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS EN ARTICULOS", "SI");
  conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "CAJERO");
  articulo("5005");
  // A separate connection to company 002, kept open to plant the same article there and to look
  // for it after the deletion.
  Attachment otra;
  otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "CAJERO", "local");
  ejecutar(otra,
           "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, TAIV_COD) "
           "VALUES ('5005', 'ARTICULO 5005', 'UND', '02', 10)");

  // Set before opening, since it decides which controls the window shows: ckinact appears and
  // SBSelecciona goes, the reverse of the first test.
  fdm->modo_mantenimiento = true;
  ASSERT_TRUE(abrir_sola());
  EXPECT_TRUE(busqueda->ckinact->isVisible());
  EXPECT_FALSE(busqueda->SBSelecciona->isVisible());
  buscar(0, "5005");
  ir_a("5005");
  // The answer is prepared before the key, because the question is asked while F3 is being
  // handled.
  e.dialogos.responder(false);
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_F3);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '5005'").toInt(), 1);
  e.dialogos.responder(true);
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_F3);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '5005'").toInt(), 0);
  // Read over the other connection, which sees only committed work, so 0 means the deletion was
  // really finished in 002.
  EXPECT_EQ(valor_unico(otra, "SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '5005'").toInt(), 0);
  // Two rows for the two companies registered above, although one of them could not be reached.
  EXPECT_EQ(uno("SELECT COUNT(*) FROM REPLICA_ARTICULO_ESTADO WHERE RPAE_TIPO = 'd' AND ARTI_COD = '5005'").toInt(), 2);
  EXPECT_TRUE(cajas().contains("No se pudo entablar la conexión con COMERCIAL CERRADA"));
  EXPECT_TRUE(encontrados().isEmpty());
  EXPECT_FALSE(busqueda->PActualiza->isVisible());
  // In maintenance Enter modifies.
  buscar(0, "2001");
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_Return);
  EXPECT_EQ(abiertas(), QStringList({"TFEditararti 2001"}));
  EXPECT_FALSE(cerrada());
}

TEST_F(Buscarti, BorrarSinAccesoCierraNuevoSinAccesoNo) {
  e.dm->principal().es_administrador = false;
  // Both steps are needed: the user stops being an administrator and also loses options 0 and 2,
  // so no right is left to fall back on.
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'CAJA' AND ACUS_OPCION IN (0, 2)");
  ASSERT_TRUE(abrir_sola());
  busqueda->DBGrid1->setFocus();
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_F5);
  EXPECT_EQ(cajas(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));
  EXPECT_FALSE(cerrada());
  // Counted after the refused F5, so the comparison at the end covers F3 alone.
  const int antes = uno("SELECT COUNT(*) FROM ARTICULO").toInt();
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_F3);
  EXPECT_TRUE(cerrada());
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO").toInt(), antes);
}

TEST_F(Buscarti, SeleccionDeVarios) {
  ASSERT_TRUE(abrir_sola());
  buscar(2, "refrescos");
  ir_a("2002");
  // Extends the selection from 2002 to the row below it, 2003, as the list is in description
  // order.
  QTest::keyClick(busqueda->DBGrid1, Qt::Key_Down, Qt::ShiftModifier);
  busqueda->SBSelVarios->click();
  EXPECT_TRUE(cerrada());
  const QString lote = fdmArt->lote_seleccion_articulos;
  // Stops the test here if no batch was stored; an empty text would turn into number 0 in the
  // query below.
  ASSERT_FALSE(lote.isEmpty());
  QStringList filas_lote;
  for (const auto& f :
       filas(e.dm->Ketrova, "SELECT CONA_ITEM, ARTI_COD FROM CONSOLIDE_ARTICULOS WHERE CONA_ID = ? ORDER BY CONA_ITEM",
             {lote.toInt()}))
    filas_lote << f[0].toString() + " " + f[1].toString();
  // Items are numbered from 0 in the order of the grid.
  EXPECT_EQ(filas_lote, QStringList({"0 2002", "1 2003"}));

  // Disabled when the opener asks.
  fdmArt->sin_seleccion_multiple = true;
  ASSERT_TRUE(abrir_sola());
  EXPECT_FALSE(busqueda->SBSelVarios->isEnabled());
  // The request holds for one opening: the window clears it, so the next search allows several
  // again.
  EXPECT_FALSE(fdmArt->sin_seleccion_multiple);
}

}  // namespace
}  // namespace kv::test
