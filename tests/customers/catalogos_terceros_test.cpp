// The six catalogues of third parties and customers, typed into their grids: the defaults of a new row, a row
// without its code dropped, F2 storing every change at once or, refused, nothing (the window stays with its
// rows), option 10 required, and the city handed back to the new third party.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "customers/canalcli.h"
#include "customers/ciudades.h"
#include "customers/convcart.h"
#include "customers/grupscart.h"
#include "customers/nvotercero.h"
#include "customers/paises.h"
#include "customers/registro.h"
#include "customers/segmentos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;

namespace {

// The tests open a catalogue by its class name, type rows with fila_nueva and compare the tables
// before and after F2. SetUp grants option 10, so a test that needs the refusal withdraws it with
// acceso(false). Windows are gathered in ventanas as QPointers, and TearDown may delete them even
// if one is already gone.
class CatalogosTerceros : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_customers();
    fdm->modulo = "CAJA";
    acceso(true);
  }
  void TearDown() override {
    for (auto& w : ventanas) delete w.data();
  }
  void acceso(bool si) {
    // The MATCHING clause updates the user's row for option 10 if there is one and inserts it
    // otherwise, so acceso can be called again in a test to turn the right around.
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                 "('CAJERO', 'CAJA', 10, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {si ? "S" : "N"});
  }
  CatalogoTercero* abrir(const QString& clase) {
    auto* w = qobject_cast<CatalogoTercero*>(kv::crear_ventana(clase));
    if (w) {
      ventanas << w;
      w->show();
      // Key events and focus checks need an active window, which a test run doesn't get from a
      // user's click.
      QApplication::setActiveWindow(w);
      w->DBGrid1->setFocus();
    }
    return w;
  }
  // A new row (Insert posts the row being typed and adds one), typed cell by cell, each ended with Enter.
  void fila_nueva(CatalogoTercero* w, const QStringList& celdas) {
    QApplication::setActiveWindow(w);
    w->DBGrid1->setFocus();
    QTest::keyClick(w->DBGrid1, Qt::Key_Insert);
    // The row is noted once, right after Insert, because the Enter that ends each cell may move
    // the current index.
    const int fila = w->DBGrid1->currentIndex().row();
    for (int i = 0; i < celdas.size(); ++i) {
      // The cell editor held the focus during the last pass, so it is given back to the grid
      // before the next cell is chosen.
      w->DBGrid1->setFocus();
      w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(fila, i));
      // The focus widget is asked for again at each character: the first key opens the cell's
      // editor, and the following ones must go to that editor and not to the grid.
      for (QChar c : celdas[i]) QTest::keyClicks(QApplication::focusWidget(), QString(c));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    w->DBGrid1->setFocus();
  }
  int cuenta(const QString& sql) { return kv::valor_unico(fdm->Ketrova, sql).toInt(); }
  Entorno e;
  QList<QPointer<QWidget>> ventanas;
};

TEST_F(CatalogosTerceros, FilasNuevasConSusValoresYSinCodigoDescartadas) {
  // The queries append the columns that were not typed, to show the defaults of a new row:
  // ABEJORRAL is followed by an S for active, and CONVENIO NUEVO by N and 0.
  struct Caso {
    QString clase, tabla;
    QStringList celdas;
    QString consulta, esperado;
  } casos[] = {
      {"Tfciudades",
       "CIUDADES",
       {"05002", "ABEJORRAL", "ANTIOQUIA", "15000"},
       "SELECT CIUD_NOM || CIUD_ACTIVA FROM CIUDADES WHERE CIUD_COD = '05002'",
       "ABEJORRALS"},
      {"Tfpaises", "PAISES", {"858", "URUGUAY", "UY"}, "SELECT PAIS_NOM FROM PAISES WHERE PAIS_ID = '858'", "URUGUAY"},
      {"TfGrupsCart",
       "GRUPO_CARTERA",
       {"7", "MAYORISTAS"},
       "SELECT GRCA_NOMBRE FROM GRUPO_CARTERA WHERE GRCA_COD = 7",
       "MAYORISTAS"},
      {"TfSegmentos",
       "SEGMENTOS",
       {"DIST", "DISTRIBUIDORES"},
       "SELECT SEGM_NOMBRE FROM SEGMENTOS WHERE SEGM_COD = 'DIST'",
       "DISTRIBUIDORES"},
      {"Tfcanalcli",
       "CANAL_CLI",
       {"9", "DOMICILIOS"},
       "SELECT CANA_NOM || CANA_ACTIVO FROM CANAL_CLI WHERE CANA_COD = 9",
       "DOMICILIOSS"},
      {"TfConvcart",
       "CONVENIOS_CARTERA",
       {"9", "CONVENIO NUEVO"},
       "SELECT CNCV_NOMBRE || CNVC_CONTADO || CAST(CNVC_COMIS AS INTEGER) FROM CONVENIOS_CARTERA WHERE CNVC_ID = 9",
       "CONVENIO NUEVON0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clase.toStdString());
    CatalogoTercero* w = abrir(c.clase);
    ASSERT_TRUE(w);
    // Counted before typing, so the later check of one row more proves that the second typed row,
    // the one without a code, was not stored.
    const int antes = cuenta("SELECT COUNT(*) FROM " + c.tabla);
    fila_nueva(w, c.celdas);
    // A row left without its code disappears without a message.
    fila_nueva(w, {"", "SIN CODIGO"});
    QTest::keyClick(w->DBGrid1, Qt::Key_F2);
    EXPECT_EQ(kv::texto_valor(kv::valor_unico(fdm->Ketrova, c.consulta)), c.esperado);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM " + c.tabla), antes + 1);
    // A successful F2 also closes the window. The refused ones in the next tests leave it open.
    EXPECT_FALSE(w->isVisible());
  }
  // The dialog record isn't cleared between the catalogues, so this one check covers the six
  // passes.
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join("|").toStdString();
}

TEST_F(CatalogosTerceros, UnF2RechazadoNoGuardaNadaYConservaLasFilas) {
  const char* clases[] = {"Tfciudades", "Tfpaises", "TfGrupsCart", "TfSegmentos", "Tfcanalcli", "TfConvcart"};
  for (const char* clase : clases) {
    SCOPED_TRACE(clase);
    CatalogoTercero* w = abrir(clase);
    ASSERT_TRUE(w);
    const kv::ClientDataSet* t = w->TTabla;
    const int filas = w->TTabla->registros();
    // A good new row, then one that repeats the first row's code: the database refuses the second.
    const QString codigo = kv::texto_valor(w->TTabla->valor(0, t->campo(0).nombre));
    // The new code is chosen to suit each catalogue's key, and 77 serves the three with numeric
    // codes. This row must be valid by itself, so that the repeated one is the sole cause of the
    // refusal.
    fila_nueva(w, {QString(clase) == "Tfpaises"      ? "858"
                   : QString(clase) == "TfSegmentos" ? "ZZZZ"
                   : QString(clase) == "Tfciudades"  ? "99999"
                                                     : "77",
                   "BUENA"});
    fila_nueva(w, {codigo, "REPETIDA"});
    // Cleared just before F2, so what is recorded afterwards comes from the save.
    e.dialogos.limpiar_registro();
    QTest::keyClick(w->DBGrid1, Qt::Key_F2);
    EXPECT_FALSE(e.dialogos.registro().empty()) << "the refusal is told";
    EXPECT_TRUE(w->isVisible());
    // Both typed rows are still in the dataset, ready to be mended.
    EXPECT_EQ(w->TTabla->registros(), filas + 2);
    // The valid row came first and is absent too, so the changes are stored together or not at
    // all.
    EXPECT_EQ(cuenta(QString("SELECT COUNT(*) FROM ") + w->TTabla->tabla_actualizacion() + " WHERE " +
                     t->campo(1).nombre + " = 'BUENA'"),
              0);
  }
}

TEST_F(CatalogosTerceros, SinLaOpcion10NoSeGuarda) {
  // Withdrawn before the window opens, so the whole life of the window runs without the right.
  acceso(false);
  CatalogoTercero* w = abrir("TfSegmentos");
  ASSERT_TRUE(w);
  fila_nueva(w, {"XX", "NUEVO"});
  QTest::keyClick(w->DBGrid1, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. NO se grabarán los cambios."));
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM SEGMENTOS WHERE SEGM_COD = 'XX'"), 0);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(CatalogosTerceros, LaCiudadElegidaVuelveAlNuevoTercero) {
  // The third party's window is open before the city is chosen, as it is for a user who leaves it
  // to look a city up.
  auto* nuevo = qobject_cast<Tfnvotercero*>(kv::crear_ventana("Tfnvotercero"));
  ASSERT_TRUE(nuevo);
  ventanas << nuevo;
  nuevo->show();
  auto* c = qobject_cast<Tfciudades*>(abrir("Tfciudades"));
  ASSERT_TRUE(c);
  // The select button hands over the current row, so Cali is made current first.
  ASSERT_TRUE(c->TTabla->localizar("CIUD_COD", "76001"));
  QTest::mouseClick(c->SBSelecciona, Qt::LeftButton);
  EXPECT_EQ(fdmter->codigo_ciudad, "76001");
  // Called directly in place of a real window activation. It takes the code from fdmter, selects
  // the city, writes its name in the record and empties the field so that a later activation finds
  // nothing.
  nuevo->FormActivate();
  EXPECT_EQ(nuevo->CBCiudad->currentData().toString(), "76001");
  EXPECT_EQ(nuevo->CTercero->texto("TERC_CIU"), "CALI");
  EXPECT_TRUE(fdmter->codigo_ciudad.isEmpty());
}

// The grid's pop-up menu of the six, its file name for saving, and the selected cell of the cities and countries
// drawn blue while the grid has the focus.
TEST_F(CatalogosTerceros, MenuDeLaGrillaYCeldaResaltada) {
  struct Caso {
    QString clase, archivo;
    bool azul;
  } casos[] = {{"Tfciudades", "Ciudades", true},         {"Tfpaises", "Paises", true},
               {"TfGrupsCart", "grupos cartera", false}, {"TfSegmentos", "Segmentos", false},
               {"Tfcanalcli", "Canal", false},           {"TfConvcart", "Convenios cartera", false}};
  QTemporaryDir dir;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clase.toStdString());
    CatalogoTercero* w = abrir(c.clase);
    ASSERT_TRUE(w);
    auto* menu = w->DBGrid1->findChild<QMenu*>("MenuGrilla");
    ASSERT_TRUE(menu);
    QStringList textos;
    for (QAction* a : menu->actions()) textos << a->text();
    EXPECT_EQ(textos,
              QStringList({"&Copiar", "Se&lecccionar todo", "&Imprimir", QString::fromUtf8("&Guardar selección")}));
    // Saved as CSV: the grid as shown, its first caption first.
    e.dialogos.dar_archivo(dir.filePath(c.archivo), 1);
    menu->actions().last()->trigger();
    QFile f(dir.filePath(c.archivo + ".csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(csv.startsWith(w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString()))
        << csv.left(60).toStdString();
    // One line for the captions and one for each record, all ended by a line break: 5 records make
    // 6 breaks.
    EXPECT_EQ(csv.count('\n'), w->TTabla->registros() + 1);
    // The selected cell as drawn while the grid has the focus.
    QApplication::setActiveWindow(w);
    w->DBGrid1->setFocus();
    w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 1));
    w->DBGrid1->selectionModel()->select(w->DBGrid1->currentIndex(), QItemSelectionModel::ClearAndSelect);
    const QRect r = w->DBGrid1->visualRect(w->DBGrid1->currentIndex());
    const QImage img = w->DBGrid1->viewport()->grab(r).toImage();
    // Sampled two pixels from the left edge at mid height, to read the background and not the
    // text.
    const QColor fondo = img.pixelColor(2, r.height() / 2);
    // The comparison works both ways: the cities and countries must be blue, and the other four
    // must not be.
    EXPECT_EQ(fondo.blue() > 200 && fondo.red() < 64 && fondo.green() < 64, c.azul) << fondo.name().toStdString();
    w->cerrar();
  }
}

}  // namespace
