// The article catalogues kept as one table each, driven by keys: the VAT rates (sales account typed with "?"
// or checked, the chart of the column's book on a double click, print and export of the grid), the
// inspection levels (numbering with a dropped row, required fields), the labour profiles (search, forms,
// pick) and the kitchen (times with their minimum-quantity rows in one transaction, numbering after a
// deletion).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "accounting/cuentas.h"
#include "accounting/cuentasniif.h"
#include "accounting/registro.h"
#include "articles/cocina.h"
#include "articles/perfiles.h"
#include "articles/registro.h"
#include "articles/tarifiva.h"
#include "data/dataset.h"
#include "data/dmcnt.h"
#include "data/dmpro.h"
#include "data/ventanas.h"
#include "printing/vista_previa.h"
#include "tests/data/dmart_prueba.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

namespace kv::test {
namespace {

class Tablas : public Articulos {
 protected:
  void SetUp() override {
    Articulos::SetUp();
    registrar_ventanas_articles();
    registrar_ventanas_accounting();
    e.dm->principal().es_administrador = true;
  }
  void TearDown() override {
    for (auto& v : ventanas) delete v.data();
  }
  template <class T>
  T* abrir(const QString& clase) {
    auto* w = qobject_cast<T*>(crear_ventana(clase));
    if (w) {
      ventanas << w;
      w->show();
      QApplication::setActiveWindow(w);
      // KV_CAPTURAS=<folder>: a picture of the window as it opens, to look at its layout.
      if (qEnvironmentVariableIsSet("KV_CAPTURAS")) {
        QApplication::processEvents();
        w->grab().save(qEnvironmentVariable("KV_CAPTURAS") + "/" + w->objectName() + ".png");
      }
    }
    return w;
  }
  void teclas(const QString& texto) {
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
  }
  void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
  void celda(GrillaEdicion* g, int fila, const QString& campo, const QString& texto) {
    QApplication::setActiveWindow(g->window());
    g->setFocus();
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    teclas(texto);
    tecla(Qt::Key_Return);
  }
  int nueva_linea(GrillaEdicion* g) {
    QApplication::setActiveWindow(g->window());
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    return g->model()->rowCount() - 1;
  }
  QString en(GrillaEdicion* g, int fila, const QString& campo) {
    return g->model()->index(fila, g->modelo()->columna(campo)).data().toString().trimmed();
  }
  void doble_clic(GrillaEdicion* g, int fila, const QString& campo) {
    const QModelIndex i = g->model()->index(fila, g->modelo()->columna(campo));
    g->setCurrentIndex(i);
    g->scrollTo(i);
    const QPoint p = g->visualRect(i).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
  }
  // The window a key opened (a window of its own outside an MDI area).
  template <class T>
  T* abierta() {
    for (QWidget* v : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<T*>(v); t && t->isVisible()) {
        ventanas << t;
        QApplication::setActiveWindow(t);
        return t;
      }
    return nullptr;
  }
  void negar_acceso() { e.dm->principal().es_administrador = false; }

  QList<QPointer<QWidget>> ventanas;
};

// "?4135" in "Cta.Ventas" opens the local chart there and a cancel keeps the text; a typed account is checked;
// a double click opens the chart of the column's book and nothing on the percentage; a row without code goes
// away; F2 needs option 0 and stores the rate.
TEST_F(Tablas, TarifasCuentaDeVentasDobleClicYGrabacion) {
  auto* w = abrir<Tftarifiva>("Tftarifiva");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->DBGridEh1->model()->columnCount(), 33);
  const int f = nueva_linea(w->DBGridEh1);
  QString inicio;
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    auto* c = dlg->findChild<Tfcuentas*>();
    inicio = c ? c->codigo_actual() : "otro";
    return int(QDialog::Rejected);
  });
  celda(w->DBGridEh1, f, "TAIV_CTAVTA", "?4135");
  EXPECT_EQ(inicio, "4135");
  EXPECT_EQ(en(w->DBGridEh1, f, "TAIV_CTAVTA"), "?4135");
  // Moving off the row without a code drops it, silently.
  e.dialogos.limpiar_registro();
  QTest::keyClick(w->DBGridEh1, Qt::Key_Up);
  EXPECT_EQ(w->DBGridEh1->model()->rowCount(), f);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();

  const int g = nueva_linea(w->DBGridEh1);
  celda(w->DBGridEh1, g, "TAIV_COD", "8");
  celda(w->DBGridEh1, g, "TAIV_PORC", "8");
  celda(w->DBGridEh1, g, "TAIV_NOMBRE", "IVA 8%");
  celda(w->DBGridEh1, g, "TAIV_CTAVTA", "4135");  // has sub-accounts: refused and emptied
  EXPECT_FALSE(e.dialogos.textos().isEmpty());
  EXPECT_EQ(en(w->DBGridEh1, g, "TAIV_CTAVTA"), "");
  celda(w->DBGridEh1, g, "TAIV_CTAVTA", "413505");
  e.dialogos.limpiar_registro();
  struct Caso {
    const char* campo;
    const char* clase;  // nullptr: nothing opens
  } casos[] = {{"TAIV_CTAIVAVNIIF", "Tfcuentasniif"},
               {"TAIV_CTACOSTO", "Tfcuentas"},
               {"TAIV_PORC", nullptr},
               {"TAIV_ACTIVA", nullptr}};
  for (const Caso& c : casos) {
    QString vista;
    if (c.clase)
      e.dialogos.al_ejecutar([&](QDialog* dlg) {
        vista = dlg->findChild<Tfcuentasniif*>() ? "Tfcuentasniif" : dlg->findChild<Tfcuentas*>() ? "Tfcuentas" : "";
        return int(QDialog::Rejected);
      });
    doble_clic(w->DBGridEh1, g, c.campo);
    EXPECT_EQ(vista, c.clase ? c.clase : "") << c.campo;  // an unexpected picker fails the test by itself
  }

  negar_acceso();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. NO se grabarán los cambios."));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(uno("SELECT TAIV_COD FROM TARIFA_IVA WHERE TAIV_COD = 8").isNull());
  e.dm->principal().es_administrador = true;
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT TAIV_NOMBRE || '/' || TAIV_CTAVTA || '/' || TAIV_ACTIVA FROM TARIFA_IVA WHERE TAIV_COD = 8")
                .toString(),
            "IVA 8%/413505/S");
}

// The grid's menu prints under the heading the window has always used and saves the grid as CSV.
TEST_F(Tablas, TarifasImprimeYExportaLaGrilla) {
  auto* w = abrir<Tftarifiva>("Tftarifiva");
  ASSERT_TRUE(w);
  auto* menu = w->DBGridEh1->findChild<QMenu*>("MenuGrilla");
  ASSERT_TRUE(menu);
  auto accion = [menu](const QString& texto) {
    for (QAction* a : menu->actions())
      if (a->text() == texto) return a;
    return static_cast<QAction*>(nullptr);
  };
  QString titulo;
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    if (auto* v = qobject_cast<TFormMyPreview*>(dlg)) titulo = v->windowTitle();
    return int(QDialog::Rejected);
  });
  accion("&Imprimir")->trigger();
  EXPECT_EQ(titulo, "Definición de Marcas");

  QTemporaryDir dir;
  e.dialogos.dar_archivo(dir.filePath("tarifas"), 1);  // CSV
  accion("&Guardar selección")->trigger();
  QFile f(dir.filePath("tarifas.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString csv = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(csv.startsWith("Cod.")) << csv.left(80).toStdString();
  EXPECT_TRUE(csv.contains("IVA GENERAL 19%"));
  EXPECT_TRUE(csv.contains("Cta.Estam.DV.Niif"));
  EXPECT_EQ(e.dm->barra()->texto(), "Selección guardada en " + dir.filePath("tarifas.csv") + ".");
}

// Levels: numbered after the highest stored one, a dropped row keeps its number used; a row without level or
// sample is refused and stays in edit; a row without range is stored.
TEST_F(Tablas, NivelesNumeracionYCamposRequeridos) {
  auto* w = abrir<Tfnivelinsp>("Tfnivelinsp");
  ASSERT_TRUE(w);
  int f = nueva_linea(w->DBGrid1);
  EXPECT_EQ(en(w->DBGrid1, f, "NIIN_ID"), "5");
  e.dialogos.responder(true);  // the navigator asks before deleting
  w->DBGrid1->navegador()->Borrar->click();
  f = nueva_linea(w->DBGrid1);
  EXPECT_EQ(en(w->DBGrid1, f, "NIIN_ID"), "6");
  celda(w->DBGrid1, f, "NIIN_NIVEL", "C");
  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Debe completr todos los campos del nivel de inspección"));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->CNivel->editando());
  celda(w->DBGrid1, f, "NIIN_MUESTRA", "13");
  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT NIIN_NIVEL || '/' || CAST(NIIN_MUESTRA AS INTEGER) || '/' || CAST(COALESCE(NIIN_DESDE, -1) AS "
                "INTEGER) "
                "FROM NIVEL_INSPECCION WHERE NIIN_ID = 6")
                .toString(),
            "C/13/-1");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM NIVEL_INSPECCION").toInt(), 5);
}

// Profiles: the search as a table of cases, the pick, the new form with its access test and a refused code,
// the edit form's Esc that stores nothing, the delete.
TEST_F(Tablas, PerfilesBuscanSeEligenYSeGraban) {
  sql("INSERT INTO PERFIL_PRODUCCION (PRRH_ID, PRRH_NOMBRE, PRRH_VRMINUTO) VALUES (2, 'COCINERO', 150)");
  sql("INSERT INTO PERFIL_PRODUCCION (PRRH_ID, PRRH_NOMBRE, PRRH_VRMINUTO) VALUES (3, 'AYUDANTE DE COCINA', 90)");
  sql("INSERT INTO PERFIL_PRODUCCION (PRRH_ID, PRRH_NOMBRE, PRRH_VRMINUTO) VALUES (12, 'MESERO', 80)");
  auto* w = abrir<Tfbuscprefiles>("Tfbuscprefiles");
  ASSERT_TRUE(w);
  auto lista = [w] {
    QStringList r;
    for (int i = 0; i < w->CPerfiles->registros(); ++i) r << texto_valor(w->CPerfiles->valor(i, "PRRH_ID"));
    return r.join(",");
  };
  struct Caso {
    bool por_codigo;
    bool cualquier;
    const char* texto;
    const char* esperado;
  } casos[] = {
      {false, true, "COC", "3,2"},      // names holding "COC", by name
      {false, false, "COC", "2,1,12"},  // names from "COC" on
      {false, false, "", "3,2,1,12"},   // every profile by name
      {true, false, "3", "3,12"},       // codes from 3 on, by code
      {true, true, "2", "2,12"},        // codes holding "2"
      {true, false, "", "1,2,3,12"},
  };
  for (const Caso& c : casos) {
    (c.por_codigo ? w->RaCodigo : w->RaDescripcion)->setChecked(true);
    w->ckDesorden->setChecked(c.cualquier);
    QTest::keyClick(w, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(w->EBuscar->hasFocus());
    w->EBuscar->clear();
    QTest::keyClicks(w->EBuscar, c.texto);
    QTest::keyClick(w->EBuscar, Qt::Key_Return);
    EXPECT_EQ(lista(), c.esperado) << c.texto << " " << c.por_codigo << c.cualquier;
  }

  // New profile: refused without option 53, a code in use refused; both keep the form open.
  negar_acceso();
  QTest::keyClick(w->DBGrid1, Qt::Key_F5);
  auto* n = abierta<Tfnvoperfil>();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->EValor->text(), "0");
  QTest::keyClicks(n->ECodigo, "2");
  QTest::keyClick(n->ECodigo, Qt::Key_Return);
  QTest::keyClicks(QApplication::focusWidget(), "PANADERO");
  QTest::keyClick(n, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. NO se grabarán los cambios."));
  EXPECT_TRUE(n->isVisible());
  e.dm->principal().es_administrador = true;
  e.dialogos.limpiar_registro();
  QTest::keyClick(n, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos().size(), 1) << "the code is in use";
  EXPECT_TRUE(n->isVisible());
  n->ECodigo->selectAll();
  QTest::keyClicks(n->ECodigo, "20");
  QTest::keyClick(n, Qt::Key_F2);
  EXPECT_FALSE(n->isVisible());
  EXPECT_EQ(uno("SELECT PRRH_NOMBRE FROM PERFIL_PRODUCCION WHERE PRRH_ID = 20").toString(), "PANADERO");

  // Edit, then Esc and Yes: nothing stored.
  QApplication::setActiveWindow(w);
  w->CPerfiles->localizar("PRRH_ID", 20);
  QTest::keyClick(w->DBGrid1, Qt::Key_F4);
  auto* m = abierta<Tfedtperfil>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->ENombre->text(), "PANADERO");
  m->ENombre->selectAll();
  QTest::keyClicks(m->ENombre, "HORNERO");
  e.dialogos.responder(true);
  QTest::keyClick(m, Qt::Key_Escape);
  EXPECT_FALSE(m->isVisible());
  EXPECT_EQ(uno("SELECT PRRH_NOMBRE FROM PERFIL_PRODUCCION WHERE PRRH_ID = 20").toString(), "PANADERO");

  // Delete asks; Enter picks the current profile and closes.
  QApplication::setActiveWindow(w);
  w->CPerfiles->refrescar();
  w->CPerfiles->localizar("PRRH_ID", 12);
  e.dialogos.responder(true);
  QTest::keyClick(w->DBGrid1, Qt::Key_F3);
  EXPECT_TRUE(uno("SELECT PRRH_ID FROM PERFIL_PRODUCCION WHERE PRRH_ID = 12").isNull());
  w->CPerfiles->localizar("PRRH_ID", 3);
  w->DBGrid1->setFocus();
  QTest::keyClick(w->DBGrid1, Qt::Key_Return);
  EXPECT_EQ(fdmpro->perfil_elegido, "3");
  EXPECT_FALSE(w->isVisible());
}

// Kitchen times: shown with 0 for an empty time, a time that is no number refused before anything is stored,
// the article's times and the minimum rows stored together or not at all, the search's choice put in a row.
TEST_F(Tablas, TiemposDeCocinaConSusMinimosEnUnaTransaccion) {
  articulo("2901", "ARTI_TIEMPOF", {5});
  fdm->codigo_articulo_adic = "2901";
  fdm->recargar_nuevo_articulo = true;
  auto* w = abrir<Tfarticulococi>("Tfarticulococi");
  ASSERT_TRUE(w);
  EXPECT_TRUE(fdm->codigo_articulo_adic.isEmpty());
  EXPECT_FALSE(fdm->recargar_nuevo_articulo);
  EXPECT_TRUE(w->EProducto->text().startsWith("2901  ARTICULO 2901"));
  EXPECT_EQ(w->ETiempoF->text(), "5");
  EXPECT_EQ(w->ETiempoO->text(), "0");
  EXPECT_EQ(w->EColac->text(), "");

  w->ETiempoO->setFocus();
  w->ETiempoO->selectAll();
  QTest::keyClicks(w->ETiempoO, "dos");
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("'dos' no es un valor válido para el campo Tiempo Operario"));
  EXPECT_TRUE(uno("SELECT ARTI_TIEMPOO FROM ARTICULO WHERE ARTI_COD = '2901'").isNull());
  w->ETiempoO->selectAll();
  QTest::keyClicks(w->ETiempoO, "2");

  // Two rows for the same warehouse, day and start: the second is refused and nothing is stored.
  auto fila = [&](const QString& dia) {
    const int f = nueva_linea(w->DBGrid1);
    EXPECT_EQ(en(w->DBGrid1, f, "ARMN_ARTICULO"), "2901");
    celda(w->DBGrid1, f, "ARMN_BODEGA", "01");
    celda(w->DBGrid1, f, "ARMN_DIA", dia);
    celda(w->DBGrid1, f, "ARMN_HORAINI", "08:00");
    celda(w->DBGrid1, f, "ARMN_HORAFIN", "11:00");
    celda(w->DBGrid1, f, "ARMN_MINIMO", "6");
  };
  fila("2");
  fila("2");
  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos().size(), 1) << e.dialogos.textos().join("|").toStdString();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(uno("SELECT ARTI_TIEMPOO FROM ARTICULO WHERE ARTI_COD = '2901'").isNull()) << "the times wait too";
  celda(w->DBGrid1, 1, "ARMN_DIA", "3");
  QTest::keyClick(w->DBGrid1, Qt::Key_Up);  // the row is posted

  // The article search's choice goes into a new row.
  articulo("2902");
  fdm->codigo_articulo = "2902";
  w->FormActivate();
  EXPECT_EQ(w->CMinimos->texto("ARMN_ARTICULO"), "2902");
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  celda(w->DBGrid1, 2, "ARMN_BODEGA", "01");
  celda(w->DBGrid1, 2, "ARMN_DIA", "1");
  celda(w->DBGrid1, 2, "ARMN_HORAINI", "12:00");
  celda(w->DBGrid1, 2, "ARMN_HORAFIN", "14:00");

  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(fdm->recargar_nuevo_articulo) << "given back on closing";
  EXPECT_EQ(uno("SELECT CAST(ARTI_TIEMPOF AS INTEGER) || '/' || CAST(ARTI_TIEMPOO AS INTEGER) || '/' || "
                "COALESCE(ARTI_COLAC, -1) FROM ARTICULO WHERE ARTI_COD = '2901'")
                .toString(),
            "5/2/-1");
  EXPECT_EQ(uno("SELECT LIST(ARMN_ARTICULO || ':' || ARMN_DIA, ',') FROM (SELECT * FROM ARTICULO_MINIMOS ORDER BY "
                "ARMN_ARTICULO, ARMN_DIA)")
                .toString(),
            "2901:2,2901:3,2902:1");
}

// Operators and functions take the highest stored code plus one (a count would repeat a code after a
// deletion); a refused apply keeps the functions window open with its rows.
TEST_F(Tablas, CocinerosYFuncionesNumeranDesdeElMayor) {
  sql("INSERT INTO COCINA_OPERARIOS (COOP_ID, COOP_NOMBRE, COOP_ACTIVO) VALUES (1, 'ANA', 'S')");
  sql("INSERT INTO COCINA_OPERARIOS (COOP_ID, COOP_NOMBRE, COOP_ACTIVO) VALUES (2, 'LUIS', 'S')");
  sql("INSERT INTO COCINA_OPERARIOS (COOP_ID, COOP_NOMBRE, COOP_ACTIVO) VALUES (4, 'EVA', 'N')");
  auto* c = abrir<Tfcocineros>("Tfcocineros");
  ASSERT_TRUE(c);
  int f = nueva_linea(c->DBGrid1);
  EXPECT_EQ(en(c->DBGrid1, f, "COOP_ID"), "5");
  EXPECT_EQ(en(c->DBGrid1, f, "COOP_ACTIVO"), "A");
  QTest::keyClick(c->DBGrid1, Qt::Key_Up);  // no name: dropped
  EXPECT_EQ(c->DBGrid1->model()->rowCount(), 3);
  f = nueva_linea(c->DBGrid1);
  EXPECT_EQ(en(c->DBGrid1, f, "COOP_ID"), "6");
  celda(c->DBGrid1, f, "COOP_NOMBRE", "PEDRO");
  QTest::keyClick(c, Qt::Key_F2);
  EXPECT_FALSE(c->isVisible());
  EXPECT_EQ(uno("SELECT COOP_NOMBRE || '/' || COOP_ACTIVO FROM COCINA_OPERARIOS WHERE COOP_ID = 6").toString(),
            "PEDRO/A");

  sql("INSERT INTO COCINA_FUNCIONES (COFU_ID, COFU_NOMBRE) VALUES (1, 'PARRILLA')");
  sql("INSERT INTO COCINA_FUNCIONES (COFU_ID, COFU_NOMBRE) VALUES (3, 'POSTRES')");
  auto* fu = abrir<Tfcocinafunc>("Tfcocinafunc");
  ASSERT_TRUE(fu);
  f = nueva_linea(fu->DBGrid1);
  EXPECT_EQ(en(fu->DBGrid1, f, "COFU_ID"), "4");
  celda(fu->DBGrid1, f, "COFU_NOMBRE", "FRITOS");
  f = nueva_linea(fu->DBGrid1);
  EXPECT_EQ(en(fu->DBGrid1, f, "COFU_ID"), "5");
  celda(fu->DBGrid1, f, "COFU_ID", "1");  // a code in use
  celda(fu->DBGrid1, f, "COFU_NOMBRE", "SOPAS");
  e.dialogos.limpiar_registro();
  QTest::keyClick(fu, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos().size(), 1) << e.dialogos.textos().join("|").toStdString();
  EXPECT_TRUE(fu->isVisible()) << "the rows are not lost";
  EXPECT_TRUE(uno("SELECT COFU_ID FROM COCINA_FUNCIONES WHERE COFU_ID = 4").isNull());
  celda(fu->DBGrid1, f, "COFU_ID", "5");
  e.dialogos.limpiar_registro();
  QTest::keyClick(fu, Qt::Key_F2);
  EXPECT_FALSE(fu->isVisible());
  EXPECT_EQ(uno("SELECT COUNT(*) FROM COCINA_FUNCIONES").toInt(), 4);
}

}  // namespace
}  // namespace kv::test
