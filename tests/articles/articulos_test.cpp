// The plain article list and its quick forms inside an MDI area, driven by keys: the search by code or
// description (from the text on, or anywhere), the choice handed to the opener, the two forms that stay open
// after a refused save, the access options and the delete.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "articles/articulos.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/ventanas.h"
#include "tests/data/dmart_prueba.h"
#include "ui/grilla.h"

namespace kv::test {
namespace {

class ListaArticulos : public Articulos {
 protected:
  void SetUp() override {
    Articulos::SetUp();
    area.resize(1366, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    kv::set_contenedor_hijas([this](QWidget* w) {
      QMdiSubWindow* s = area.addSubWindow(w);
      s->setAttribute(Qt::WA_DeleteOnClose);
      w->show();
    });
    registrar_ventanas_articles();
    e.dm->principal().es_administrador = true;
    fdm->codigo_articulo_lista = "ANTES";
  }
  void TearDown() override {
    if (qEnvironmentVariableIsSet("KV_CAPTURAS"))
      area.grab().save(qEnvironmentVariable("KV_CAPTURAS") + "/" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    kv::set_contenedor_hijas(nullptr);
    area.closeAllSubWindows();
    procesar();
  }
  static void procesar() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  Tfarticulos* abrir() {
    QWidget* w = kv::crear_ventana("Tfarticulos");
    if (w) kv::mostrar_hija(w);
    lista = qobject_cast<Tfarticulos*>(w);
    procesar();
    return lista;
  }
  // The codes listed, in the grid's order.
  QStringList codigos() {
    QStringList r;
    auto* m = lista->DBGrid1->model();
    for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, 0).data().toString().trimmed();
    return r;
  }
  void buscar(QRadioButton* por, const QString& texto, bool desorden) {
    QTest::keyClick(lista.data(), Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(lista->EBuscar->hasFocus());
    if (por->isChecked() == false) por->click();
    if (lista->ckDesorden->isChecked() != desorden) lista->ckDesorden->click();
    lista->EBuscar->setFocus();
    lista->EBuscar->selectAll();
    QTest::keyClick(lista->EBuscar, Qt::Key_Backspace);
    QTest::keyClicks(lista->EBuscar, texto);
    QTest::keyClick(lista->EBuscar, Qt::Key_Return);
    procesar();
  }
  void ir_a(const QString& codigo) {
    const int fila = codigos().indexOf(codigo);
    ASSERT_GE(fila, 0) << codigo.toStdString();
    lista->DBGrid1->setFocus();
    lista->DBGrid1->setCurrentIndex(lista->DBGrid1->model()->index(fila, 0));
  }
  void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : lista.data(), Qt::Key(k), m);
    procesar();
  }
  void escribir(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Tab);
  }
  template <class W>
  W* hija() {
    procesar();
    return qobject_cast<W*>(area.activeSubWindow() ? area.activeSubWindow()->widget() : nullptr);
  }
  QString columna(const QString& col, const QString& cod) {
    return uno("SELECT " + col + " FROM ARTICULO WHERE ARTI_COD = ?", {cod}).toString().trimmed();
  }

  QMdiArea area;
  QPointer<Tfarticulos> lista;
};

TEST_F(ListaArticulos, BuscaPorCodigoODescripcionYEntregaLaEleccion) {
  ASSERT_TRUE(abrir());
  EXPECT_EQ(lista->DBGrid1->model()->rowCount(), uno("SELECT COUNT(*) FROM ARTICULO").toInt());
  struct Caso {
    const char* nombre;
    bool por_descripcion;
    const char* texto;
    bool desorden;
    QStringList esperados;  // the first codes listed, in order
    int cuantos;            // how many; -1: every article
  };
  const QList<Caso> casos{
      // From the text on in alphabetical order, not only those that start with it.
      {"desde FRIJOL", true, "FRIJOL", false, {"1004", "1003", "2001", ".t", "3001"}, 5},
      // Anywhere in the description.
      {"contiene X 500", true, "X 500", true, {"1001", "1002"}, 2},
      {"codigo desde 4", false, "4", false, {"4001", "5001", "9001"}, 3},
      // The description-line article ".t" first.
      {"vacio por codigo", false, "", false, {".t", "1001", "1002", "1003"}, -1},
      // A quote or a wildcard is text, not SQL.
      {"comilla", true, "O'R", true, {}, 0},
      {"comodin", true, "%", true, {}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    buscar(c.por_descripcion ? lista->RaDescripcion : lista->RaCodigo, c.texto, c.desorden);
    EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
    const QStringList r = codigos();
    EXPECT_EQ(r.mid(0, c.esperados.size()), c.esperados);
    EXPECT_EQ(r.size(), c.cuantos >= 0 ? c.cuantos : uno("SELECT COUNT(*) FROM ARTICULO").toInt());
  }
  EXPECT_FALSE(lista->sentencia().contains("O'R"));

  // Esc leaves the opener's field as it was; Enter on a row hands its code over and closes.
  buscar(lista->RaDescripcion, "", false);
  ir_a("2002");
  tecla(Qt::Key_Return);
  EXPECT_TRUE(lista.isNull());
  EXPECT_EQ(fdm->codigo_articulo_lista, "2002");
  fdm->codigo_articulo_lista = "ANTES";
  ASSERT_TRUE(abrir());
  tecla(Qt::Key_Escape);
  EXPECT_TRUE(lista.isNull());
  EXPECT_EQ(fdm->codigo_articulo_lista, "ANTES");
}

TEST_F(ListaArticulos, FormasRapidasQuedanAbiertasTrasUnRechazoYLaListaLasMuestra) {
  ASSERT_TRUE(abrir());
  ir_a("1001");
  tecla(Qt::Key_F5);
  QPointer<Tfnvoarticulo> nv = hija<Tfnvoarticulo>();
  ASSERT_TRUE(nv);
  EXPECT_EQ(nv->EUnidad->text(), "UNIDAD");
  // Esc empties the form, it does not close it.
  escribir(nv->ECodigo, "7001");
  tecla(Qt::Key_Escape);
  EXPECT_FALSE(nv.isNull());
  EXPECT_EQ(nv->ECodigo->text(), "");

  // A code in use: refused by the database, the form stays with what was typed; no description: the data
  // layer's message; mended, F2 stores the article and closes.
  escribir(nv->ECodigo, "1001");
  escribir(nv->EDes, "MAIZ PIRA X 500 G");
  nv->findChild<QComboBox*>("CBGrupo")->setFocus();
  QTest::keyClick(nv->findChild<QComboBox*>("CBGrupo"), Qt::Key_Home);
  tecla(Qt::Key_F2);
  ASSERT_FALSE(nv.isNull());
  ASSERT_FALSE(cajas().isEmpty());
  EXPECT_EQ(columna("ARTI_DES", "1001"), "ARROZ BLANCO X 500 G");
  olvidar_mensajes();
  escribir(nv->ECodigo, "7001");
  escribir(nv->EDes, "");
  tecla(Qt::Key_F2);
  ASSERT_FALSE(nv.isNull());
  ASSERT_FALSE(cajas().isEmpty());
  EXPECT_TRUE(cajas().last().startsWith("Los campos")) << cajas().last().toStdString();
  EXPECT_EQ(columna("ARTI_COD", "7001"), "");
  olvidar_mensajes();
  escribir(nv->EDes, "MAIZ PIRA X 500 G");
  tecla(Qt::Key_F2);
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  EXPECT_TRUE(nv.isNull());
  EXPECT_EQ(columna("ARTI_DES", "7001"), "MAIZ PIRA X 500 G");
  EXPECT_EQ(columna("ARTI_UNIDAD || ARTI_DESVAR || ARTI_TIPO || ARTI_EXIST || TAIV_COD || ARTI_DECIMALES", "7001"),
            "UNIDADSAB0S");
  EXPECT_EQ(columna("ARTI_USUARIO", "7001"), fdm->usuario);
  // Back in the list, the new article is listed.
  area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(lista->parentWidget()));
  procesar();
  EXPECT_TRUE(codigos().contains("7001"));

  // F4 changes the three values of the current article.
  ir_a("7001");
  tecla(Qt::Key_F4);
  QPointer<Tfedtarticulo> ed = hija<Tfedtarticulo>();
  ASSERT_TRUE(ed);
  EXPECT_TRUE(fdm->codigo_articulo_lista.isEmpty());
  EXPECT_EQ(ed->ECodigo->text(), "7001");
  escribir(ed->EUnidad, "");
  tecla(Qt::Key_F2);
  EXPECT_FALSE(ed.isNull());
  EXPECT_EQ(columna("ARTI_UNIDAD", "7001"), "UNIDAD");
  escribir(ed->EUnidad, "BOLSA");
  tecla(Qt::Key_F2);
  EXPECT_TRUE(ed.isNull());
  EXPECT_EQ(columna("ARTI_UNIDAD", "7001"), "BOLSA");
  // Esc drops what was typed.
  ir_a("7001");
  tecla(Qt::Key_F4);
  ed = hija<Tfedtarticulo>();
  ASSERT_TRUE(ed);
  escribir(ed->EDes, "OTRA COSA");
  tecla(Qt::Key_Escape);
  EXPECT_TRUE(ed.isNull());
  EXPECT_EQ(columna("ARTI_DES", "7001"), "MAIZ PIRA X 500 G");
}

TEST_F(ListaArticulos, AccesoParaCrearYBorrarYElBorradoQueLaBaseRehusa) {
  movimiento("1002", "01", QDate(2026, 12, 1), "5", "1000");
  sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, TAIV_COD) VALUES "
      "('8001', 'SOBRANTE', 'UND', '02', 10)");
  e.dm->principal().es_administrador = false;
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'CAJA' AND ACUS_OPCION IN (0, 2)");
  const int antes = uno("SELECT COUNT(*) FROM ARTICULO").toInt();
  ASSERT_TRUE(abrir());
  ir_a("8001");
  for (int k : {Qt::Key_F5, Qt::Key_F4, Qt::Key_F3}) {
    olvidar_mensajes();
    tecla(k);
    EXPECT_EQ(cajas(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));
    EXPECT_FALSE(lista.isNull());
    EXPECT_EQ(hija<Tfarticulos>(), lista.data());
  }
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO").toInt(), antes);

  e.dm->principal().es_administrador = true;
  // No: nothing deleted. Yes: gone from the table and the list.
  olvidar_mensajes();
  e.dialogos.responder(false);
  tecla(Qt::Key_F3);
  EXPECT_EQ(cajas(), QStringList({"Desea borrar definitivamente el artículo 8001 ?"}));
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO").toInt(), antes);
  e.dialogos.responder(true);
  tecla(Qt::Key_F3);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO").toInt(), antes - 1);
  EXPECT_FALSE(codigos().contains("8001"));
  // An article with movements: the database refuses, the message is shown, the list stays.
  ir_a("1002");
  olvidar_mensajes();
  e.dialogos.responder(true);
  tecla(Qt::Key_F3);
  EXPECT_EQ(cajas().size(), 2);
  EXPECT_FALSE(lista.isNull());
  EXPECT_TRUE(codigos().contains("1002"));
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO").toInt(), antes - 1);
  // An empty list: F3 does nothing.
  buscar(lista->RaCodigo, "ZZZ", false);
  olvidar_mensajes();
  tecla(Qt::Key_F3);
  EXPECT_TRUE(cajas().isEmpty());
}

// Typing in the grid looks in the focused column; a pause longer than the company's search time (here shorter
// than the toolkit's default, so the setting must be the one in force) starts a new search.
TEST_F(ListaArticulos, TecleoEnLaGrillaUbicaPorLaColumnaEnfocada) {
  sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, TAIV_COD) VALUES "
      "('8101', 'ZETA UNO', 'UND', '02', 10)");
  sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, TAIV_COD) VALUES "
      "('8102', 'ZETA DOS', 'UND', '02', 10)");
  fdm->duracion_busquedas = 200;
  ASSERT_TRUE(abrir());
  kv::Grilla* g = lista->DBGrid1;
  auto actual = [&] { return codigos().value(g->currentIndex().row()); };
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(g, Qt::Key_Right);
  ASSERT_EQ(g->currentIndex().column(), 1);

  QTest::keyClicks(g, "zeta d");
  EXPECT_EQ(actual(), "8102");
  // In the description column a code is not found: the row stays. Each pause outlasts the typed search's 200 ms,
  // so the next keys start a new search: the time that must pass is what is tried.
  QTest::qWait(300);
  QTest::keyClicks(g, "8101");
  EXPECT_EQ(actual(), "8102");
  QTest::qWait(300);
  QTest::keyClicks(g, "zeta u");
  EXPECT_EQ(actual(), "8101");

  QTest::keyClick(g, Qt::Key_Left);
  ASSERT_EQ(g->currentIndex().column(), 0);
  QTest::qWait(300);
  QTest::keyClicks(g, "8102");
  EXPECT_EQ(actual(), "8102");
  // Without the pause the keys add to the same search: "81028101" matches nothing.
  QTest::keyClicks(g, "8101");
  EXPECT_EQ(actual(), "8102");
}

}  // namespace
}  // namespace kv::test
