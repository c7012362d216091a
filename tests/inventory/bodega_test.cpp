// The warehouse catalogue (TFBodega) opened through the window registry and driven by keys in its grids: a new row's
// flags, a row without code dropped silently and one without name refused, the sub-centres of the row's cost centre,
// the groups' numbers per warehouse, F2 storing everything and Esc nothing, the order of this window's rows by a
// column of its own, and a user who is no administrator refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/bodega.h"
#include "inventory/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

namespace {

class CatalogoBodegas : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_inventory();
    fdm->principal().es_administrador = true;
    sql("INSERT INTO PROYECTOS (PROY_COD, PROY_NOM) VALUES ('PA', 'PLANTA')");
    for (const char* c : {"A1", "A2"})
      sql("INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM, SUCU_ID) VALUES ('PA', ?, 'CENTRO', 0)", {c});
    sql("DELETE FROM BODEGA_GRUPOS");
    for (int i = 1; i <= 3; ++i)
      sql("INSERT INTO BODEGA_GRUPOS (BODE_COD, BODG_ITEM, BODG_GRUPO) VALUES ('01', ?, '01')", {i});
  }
  void TearDown() override { delete w.data(); }
  void sql(const QString& t, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, t, p); }
  QVariant uno(const QString& t, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, t, p); }
  TFBodega* abrir() {
    delete w.data();
    w = qobject_cast<TFBodega*>(kv::crear_ventana("TFBodega"));
    if (w) {
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  // Each key where the focus is, as a user's: the first opens the cell's editor; Return ends the cell.
  static void teclear(const QString& texto) {
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  // A new warehouse row at the end of the grid, its code and name typed.
  void nueva_bodega(const QString& codigo, const QString& nombre) {
    w->DBGridEh1->setFocus();
    w->DBGridEh1->insertar_linea();
    if (!codigo.isEmpty())
      teclear(codigo);
    else
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (!nombre.isEmpty()) teclear(nombre);
  }
  QStringList columna(kv::ClientDataSet* ds, const char* campo) {
    QStringList r;
    for (int i = 0; i < ds->registros(); ++i) r << kv::texto_valor(ds->valor(i, campo)).trimmed();
    return r;
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  kv::test::Entorno e;
  QPointer<TFBodega> w;
};

// A new row's flags; a row left without code vanishes with no message; a code without name is refused by the central
// handler and stays in edit; F2 stores the mended row and closes.
TEST_F(CatalogoBodegas, FilaNuevaSinCodigoYSinNombre) {
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
  w->SpeedButton3->click();
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList()) << "with the group panel";
  w->PngSpeedButton7->click();
  const int antes = w->CBodega->registros();
  nueva_bodega("", "");
  ASSERT_TRUE(w->CBodega->editando());
  for (auto [campo, valor] : {std::pair{"BODE_ACTIVA", "S"},
                              {"BODE_LOTES", "S"},
                              {"BODE_FACTURA", "S"},
                              {"BODE_AUTO", "N"},
                              {"BODE_PREDET", "N"},
                              {"BODE_TERCERO", ""}})
    EXPECT_EQ(kv::texto_valor(w->CBodega->valor(campo)), valor) << campo;
  QTest::keyClick(w->DBGridEh1, Qt::Key_Up);  // leaving the line posts it
  EXPECT_EQ(w->CBodega->registros(), antes) << "the row without code vanished";
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << mensajes();

  nueva_bodega("Q1", "");
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().join(" ").contains("son obligatorios")) << mensajes();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(uno("SELECT COUNT(*) FROM BODEGA WHERE BODE_COD = 'Q1'").toInt(), 0);
  w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(w->CBodega->posicion(), 1));
  teclear("BODEGA QUINTA");
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_FALSE(w && w->isVisible());
  EXPECT_EQ(kv::texto_valor(uno("SELECT BODE_NOM || BODE_ACTIVA || BODE_LOTES || BODE_FACTURA || BODE_AUTO || "
                                "BODE_PREDET FROM BODEGA WHERE BODE_COD = 'Q1'")),
            "BODEGA QUINTASSSNN");
}

// The six flags are check boxes: a new warehouse shows "Activa", "Lotes" and "Fact." ticked, "Auto", "Pred." and
// "Terc." not; typed letters do not reach them, Space on "Auto" ticks it and on "Activa" clears it, stored 'S' and
// 'N' by F2.
TEST_F(CatalogoBodegas, BanderasComoCasillas) {
  ASSERT_TRUE(abrir());
  nueva_bodega("Q2", "BODEGA SEGUNDA");
  auto* g = w->DBGridEh1;
  auto* m = g->modelo();
  const int fila = w->CBodega->posicion();
  auto marca = [&](const char* campo) { return m->index(fila, m->columna(campo)).data(Qt::CheckStateRole).toInt(); };
  for (auto [campo, marcada] : {std::pair{"BODE_ACTIVA", true},
                                {"BODE_LOTES", true},
                                {"BODE_FACTURA", true},
                                {"BODE_AUTO", false},
                                {"BODE_PREDET", false},
                                {"BODE_TERCERO", false}}) {
    EXPECT_EQ(marca(campo), marcada ? Qt::Checked : Qt::Unchecked) << campo;
    EXPECT_EQ(m->index(fila, m->columna(campo)).data().toString(), "") << campo << ": a box, no letter";
  }
  g->setFocus();
  g->setCurrentIndex(m->index(fila, m->columna("BODE_AUTO")));
  QTest::keyClicks(g, "x");
  EXPECT_EQ(kv::texto_valor(w->CBodega->valor("BODE_AUTO")), "N");
  QTest::keyClick(g, Qt::Key_Space);
  EXPECT_EQ(marca("BODE_AUTO"), Qt::Checked);
  g->setCurrentIndex(m->index(fila, m->columna("BODE_ACTIVA")));
  QTest::keyClick(g, Qt::Key_Space);
  EXPECT_EQ(marca("BODE_ACTIVA"), Qt::Unchecked);
  QTest::keyClick(g, Qt::Key_F2);
  EXPECT_FALSE(w && w->isVisible()) << mensajes();
  EXPECT_EQ(kv::texto_valor(uno("SELECT BODE_ACTIVA || BODE_LOTES || BODE_FACTURA || BODE_AUTO || BODE_PREDET FROM "
                                "BODEGA WHERE BODE_COD = 'Q2'")),
            "NSSSN");
}

// "Subgrupo" shows the subgroup of the row's own group (02/001 is GASEOSAS, the demo's 01/001 GRANOS), offers that
// group's subgroups only and stores the one picked; the panel's close box hides it.
TEST_F(CatalogoBodegas, SubgrupoDeSuGrupoYCierreDelPanel) {
  sql("UPDATE BODEGA_GRUPOS SET BODG_GRUPO = '02', BODG_SUBG = '001' WHERE BODE_COD = '01' AND BODG_ITEM = 1");
  ASSERT_TRUE(abrir());
  ASSERT_TRUE(w->CBodega->localizar("BODE_COD", "01"));
  QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
  ASSERT_TRUE(w->PanelGrupos->isVisible());
  auto* m = w->DBGridEh2->modelo();
  const int sub = m->columna("BODG_SUBG");
  ASSERT_EQ(w->CBodgrupo->registros(), 3);
  EXPECT_EQ(m->index(0, sub).data().toString(), "GASEOSAS");
  EXPECT_EQ(m->opciones("BODG_SUBG", 0), QStringList({"GASEOSAS", "AGUAS", "CERVEZAS"}));
  EXPECT_EQ(m->opciones("BODG_SUBG", 1), QStringList({"GRANOS", "PASABOCAS"}));
  w->DBGridEh2->setFocus();
  ASSERT_TRUE(m->setData(m->index(0, sub), "CERVEZAS"));
  EXPECT_EQ(kv::texto_valor(w->CBodgrupo->valor(0, "BODG_SUBG")), "003");
  EXPECT_FALSE(m->setData(m->index(1, sub), "CERVEZAS")) << "not a subgroup of group 01";
  QTest::mouseClick(w->Cerrar, Qt::LeftButton);
  EXPECT_FALSE(w->PanelGrupos->isVisible());
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_FALSE(w && w->isVisible()) << mensajes();
  EXPECT_EQ(kv::texto_valor(uno("SELECT BODG_GRUPO || BODG_SUBG FROM BODEGA_GRUPOS WHERE BODE_COD = '01' AND "
                                "BODG_ITEM = 1")),
            "02003");
}

// "Centro C." of a project with sub-centres A1 and A2 offers exactly those under "Subcentro", an unknown project
// none, and a warehouse without project keeps the list it had.
TEST_F(CatalogoBodegas, SubcentrosDelCentroDeCosto) {
  sql("UPDATE BODEGA SET BODE_PROY = NULL");
  sql("INSERT INTO BODEGA (BODE_COD, BODE_NOM, BODE_PROY) VALUES ('ZZ', 'ZZZ ULTIMA', 'ZZ')");
  ASSERT_TRUE(abrir());
  auto* m = w->DBGridEh1->modelo();
  auto poner_proyecto = [&](const QString& p) {
    w->DBGridEh1->setFocus();
    m->setData(m->index(w->CBodega->posicion(), 2), p);
  };
  poner_proyecto("PA");
  EXPECT_EQ(m->opciones("BODE_CENTRO"), (QStringList{"A1", "A2"}));
  EXPECT_EQ(w->lista_subcentros, (QStringList{"A1", "A2"}));
  QTest::keyClick(w->DBGridEh1, Qt::Key_Down);  // a warehouse without project
  EXPECT_EQ(w->lista_subcentros, (QStringList{"A1", "A2"}));
  QTest::mouseClick(w->DBGridEh1->navegador()->Ultimo, Qt::LeftButton);  // project ZZ, which does not exist
  EXPECT_EQ(kv::texto_valor(w->CBodega->valor("BODE_COD")), "ZZ");
  EXPECT_TRUE(w->lista_subcentros.isEmpty());
  EXPECT_EQ(m->opciones("BODE_CENTRO").join(""), "") << "no centre offered";
}

// Groups typed into the panel of warehouse 01 (stored 1 to 3) show 4 and 5; another warehouse starts at 1; back on
// 01 the next is 6. F2 with the panel shown stores them all and closes; Esc drops everything.
TEST_F(CatalogoBodegas, GruposPorBodegaYGrabar) {
  for (Qt::Key salida : {Qt::Key_Escape, Qt::Key_F2}) {
    SCOPED_TRACE(salida == Qt::Key_F2 ? "F2" : "Esc");
    ASSERT_TRUE(abrir());
    ASSERT_TRUE(w->CBodega->localizar("BODE_COD", "01"));
    QTest::keyClick(w->DBGridEh1, Qt::Key_F5);
    EXPECT_FALSE(w->PanelGrupos->isVisible()) << "F5 is not a key of this window";
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    ASSERT_TRUE(w->PanelGrupos->isVisible());
    auto agregar = [&] {
      w->DBGridEh2->setFocus();
      w->DBGridEh2->insertar_linea();
      w->CBodgrupo->set_valor("BODG_GRUPO", "02");
      return w->CBodgrupo->valor("BODG_ITEM").toInt();
    };
    EXPECT_EQ(agregar(), 4);
    EXPECT_EQ(agregar(), 5);
    w->DBGridEh2->grabar_linea();
    const int otra = w->CBodega->posicion() == 0 ? 1 : 0;
    w->CBodega->ir_a(otra);
    const QString otra_cod = kv::texto_valor(w->CBodega->valor("BODE_COD")).trimmed();
    EXPECT_EQ(agregar(), 1);
    w->DBGridEh2->grabar_linea();
    ASSERT_TRUE(w->CBodega->localizar("BODE_COD", "01"));
    EXPECT_EQ(agregar(), 6);
    QTest::keyClick(w->DBGridEh2, salida);
    EXPECT_FALSE(w && w->isVisible()) << mensajes();
    const QString esperado = salida == Qt::Key_F2 ? "1 2 3 4 5 6" : "1 2 3";
    EXPECT_EQ(kv::texto_valor(uno("SELECT LIST(BODG_ITEM, ' ') FROM (SELECT BODG_ITEM FROM BODEGA_GRUPOS WHERE "
                                  "BODE_COD = '01' ORDER BY BODG_ITEM)")),
              esperado);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM BODEGA_GRUPOS WHERE BODE_COD = ?", {otra_cod}).toInt(),
              salida == Qt::Key_F2 ? 1 : 0);
  }
}

// A click on a title orders this window's rows by that column, a second one the other way; a name that is not one
// of the grid's columns (an injection) changes nothing; the database's order for other readers is untouched.
TEST_F(CatalogoBodegas, OrdenDeLaGrillaPropia) {
  ASSERT_TRUE(abrir());
  const QStringList por_nombre = columna(w->CBodega, "BODE_NOM");
  QStringList asc = por_nombre, desc = por_nombre;
  std::sort(asc.begin(), asc.end());
  std::sort(desc.begin(), desc.end(), std::greater<>());
  auto* cabecera = w->DBGridEh1->horizontalHeader();
  const int x = cabecera->sectionViewportPosition(1) + 5;
  QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
  EXPECT_EQ(columna(w->CBodega, "BODE_NOM"), asc);
  QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
  EXPECT_EQ(columna(w->CBodega, "BODE_NOM"), desc);
  w->ordenar("BODE_NOM; DELETE FROM BODEGA", false);
  w->ordenar("1) UNION SELECT * FROM BODEGA --", true);
  EXPECT_EQ(columna(w->CBodega, "BODE_NOM"), desc);
  EXPECT_GT(uno("SELECT COUNT(*) FROM BODEGA").toInt(), 0);
}

// A user who is not an administrator: told, nothing opens.
TEST_F(CatalogoBodegas, SoloAdministradores) {
  fdm->principal().es_administrador = false;
  EXPECT_FALSE(abrir());
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema.")) << mensajes();
}

}  // namespace
