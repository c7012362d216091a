// The new-article window driven through its fields inside an MDI area: automatic codes by group, the save with
// the other companies of the group and the next blank article, what is refused (nothing stored), another desk
// taking the proposed code, the accounts rule for every article, and a satellite that saves first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include "articles/nuevoarti.h"
#include "articles/paneles_articulo.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/ventanas.h"
#include "tests/data/dmart_prueba.h"
#include "ui/grilla_edicion.h"

namespace kv::test {
namespace {

class Nuevoarti : public Articulos {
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
    kv::registrar_ventana("Tfpreciosart", "Precios del artículo", [](QWidget*) -> QWidget* {
      auto* w = new kv::Ventana;
      w->setObjectName("Precios");
      return w;
    });
    e.dm->principal().es_administrador = true;
    conf("INVENTARIO", "ARTICULOS", "CODIFICAR CON NUMERACION CONSECUTIVA", "GRUPO");
    conf("INVENTARIO", "ARTICULOS", "NUMERO DE CARACTERES DEL CODIGO CONSECUTIVO AUTOMATICO", "4");
    conf("INVENTARIO", "ARTICULOS", "PERMITIR CREAR ARTICULOS SIN CUENTAS CONTABLES", "SI");
  }
  void TearDown() override {
    if (qEnvironmentVariableIsSet("KV_CAPTURAS"))
      area.grab().save(qEnvironmentVariable("KV_CAPTURAS") + "/" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    kv::set_contenedor_hijas(nullptr);
    area.closeAllSubWindows();
    procesar();
    registrar_ventana("Tfpreciosart", "Precios del artículo", {});
  }
  static void procesar() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  TFNuevoarti* abrir() {
    QWidget* w = kv::crear_ventana("TFNuevoarti");
    if (w) kv::mostrar_hija(w);
    nv = qobject_cast<TFNuevoarti*>(w);
    procesar();
    return nv;
  }
  void escribir(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Tab);
  }
  // Chooses a group by typing the start of its name in the drop-down (they are listed by name).
  void grupo(const QString& nombre) {
    nv->CBGrupo->setFocus();
    QTest::keyClick(nv->CBGrupo, Qt::Key_Home);
    for (int i = 0; i < nv->CBGrupo->count() && !nv->CBGrupo->currentText().startsWith(nombre); ++i)
      QTest::keyClick(nv->CBGrupo, Qt::Key_Down);
    ASSERT_TRUE(nv->CBGrupo->currentText().startsWith(nombre));
  }
  void tecla(int k) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : nv.data(), Qt::Key(k));
    procesar();
  }
  int articulos(const QString& donde) { return uno("SELECT COUNT(*) FROM ARTICULO WHERE " + donde).toInt(); }

  QMdiArea area;
  QPointer<TFNuevoarti> nv;
};

TEST_F(Nuevoarti, NumeraPorGrupoGrabaReplicaYEmpiezaOtro) {
  articulo("010007");
  articulo("010012");
  sql("UPDATE ARTICULO SET GRUP_COD = '01' WHERE ARTI_COD IN ('010007', '010012')");
  e.inst.agregar_compania("002");
  sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
      "('002', 'COMERCIAL NORTE', ?, 'S')",
      {e.inst.servidor()});
  conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS EN ARTICULOS", "SI");
  conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "CAJERO");
  conf("INVENTARIO", "ARTICULOS", "CONTROL DE EXISTENCIAS POR ARTICULO PREDETERMINADO", "LOTES");

  ASSERT_TRUE(abrir());
  EXPECT_TRUE(nv->ECodigo->isReadOnly());
  EXPECT_TRUE(nv->EDes->hasFocus());
  EXPECT_TRUE(nv->ECodigo->text().isEmpty());
  EXPECT_TRUE(nv->ckDesvar->isChecked());
  EXPECT_EQ(nv->CBExist->currentText(), "Lotes");
  escribir(nv->EDes, "FRIJOL ROJO X 500 G");
  escribir(nv->EUnidad, "UND");
  grupo("ABARROTES");
  EXPECT_EQ(nv->ECodigo->text(), "010013");
  grupo("ASEO");
  EXPECT_EQ(nv->ECodigo->text(), "040001");
  grupo("ABARROTES");
  tecla(Qt::Key_F2);
  EXPECT_EQ(articulos("ARTI_COD = '010013' AND ARTI_DES = 'FRIJOL ROJO X 500 G' AND GRUP_COD = '01' AND "
                      "ARTI_EXIST = 'L' AND ESAR_COD = 'A' AND ARTI_DESVAR = 'S' AND ARTI_FECHA = '2026-12-15' AND "
                      "ARTI_DECIMALES = 'S' AND ARTI_IMPUP = 0 AND ARTI_RESUNI = 'N'"),
            1);
  Attachment otra;
  otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "CAJERO", "local");
  EXPECT_EQ(valor_unico(otra, "SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = '010013'").toString(),
            "FRIJOL ROJO X 500 G");
  EXPECT_EQ(nv->ultimo(), "010013");
  // The next article starts blank.
  EXPECT_TRUE(nv->EDes->text().isEmpty());
  EXPECT_TRUE(nv->ECodigo->text().isEmpty());
  EXPECT_TRUE(nv->CArticulo->insertada());

  // Another desk takes the proposed code before the save: the next free one is used and told.
  escribir(nv->EDes, "LENTEJA X 500 G");
  escribir(nv->EUnidad, "UND");
  grupo("ABARROTES");
  EXPECT_EQ(nv->ECodigo->text(), "010014");
  articulo("010014");
  sql("UPDATE ARTICULO SET GRUP_COD = '01' WHERE ARTI_COD = '010014'");
  tecla(Qt::Key_F2);
  EXPECT_EQ(articulos("ARTI_COD = '010015' AND ARTI_DES = 'LENTEJA X 500 G'"), 1);
  EXPECT_TRUE(barra().contains("010015")) << barra().toStdString();
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
}

TEST_F(Nuevoarti, LoQueFaltaSeRehusaSinGuardarNada) {
  conf("INVENTARIO", "ARTICULOS", "CODIFICAR CON NUMERACION CONSECUTIVA", "NO");
  ASSERT_TRUE(abrir());
  EXPECT_FALSE(nv->ECodigo->isReadOnly());
  const int antes = articulos("1 = 1");
  // A code in use is told with its article and emptied.
  escribir(nv->ECodigo, "2001");
  EXPECT_EQ(cajas(), QStringList({"El código ya está asignado al artículo:GASEOSA COLA X 400 ML"}));
  EXPECT_TRUE(nv->ECodigo->text().isEmpty());
  // Without a description.
  olvidar_mensajes();
  escribir(nv->ECodigo, "N100");
  grupo("BEBIDAS");
  tecla(Qt::Key_F2);
  EXPECT_EQ(cajas(), QStringList({"Debe indicar al menos código, descripción y grupo"}));
  // Without the main unit: the required field is named.
  olvidar_mensajes();
  escribir(nv->EDes, "JUGO DE MORA");
  tecla(Qt::Key_F2);
  ASSERT_EQ(cajas().size(), 1);
  EXPECT_TRUE(cajas()[0].contains("Los campos ")) << cajas()[0].toStdString();
  EXPECT_EQ(articulos("1 = 1"), antes);
  // Mended, it is stored.
  escribir(nv->EUnidad, "UND");
  tecla(Qt::Key_F2);
  EXPECT_EQ(articulos("ARTI_COD = 'N100' AND GRUP_COD = '02'"), 1);

  // The accounts rule holds for every new article, also after one was given its accounts.
  conf("INVENTARIO", "ARTICULOS", "PERMITIR CREAR ARTICULOS SIN CUENTAS CONTABLES", "NO");
  nv->cerrar();
  procesar();
  ASSERT_TRUE(abrir());
  fdm->cuentas_articulo_listas = true;  // as the accounts window leaves it
  escribir(nv->ECodigo, "N101");
  escribir(nv->EDes, "JUGO DE LULO");
  escribir(nv->EUnidad, "UND");
  grupo("BEBIDAS");
  tecla(Qt::Key_F2);
  EXPECT_EQ(articulos("ARTI_COD = 'N101'"), 1);
  olvidar_mensajes();
  escribir(nv->ECodigo, "N102");
  escribir(nv->EDes, "JUGO DE PERA");
  escribir(nv->EUnidad, "UND");
  grupo("BEBIDAS");
  tecla(Qt::Key_F2);
  EXPECT_EQ(cajas(), QStringList({"Debe indicar las cuentas contables del articulo"}));
  EXPECT_EQ(articulos("ARTI_COD = 'N102'"), 0);
}

TEST_F(Nuevoarti, UnSateliteGrabaPrimeroYAlVolverSigueElMismoArticulo) {
  ASSERT_TRUE(abrir());
  QPointer<QMdiSubWindow> marco = nv->marco();
  escribir(nv->EDes, "TE VERDE X 20 SOBRES");
  escribir(nv->EUnidad, "CAJA");
  grupo("BEBIDAS");
  const QString codigo = nv->ECodigo->text();
  EXPECT_EQ(codigo, "020001");
  tecla(Qt::Key_F9);
  EXPECT_EQ(articulos("ARTI_COD = '020001'"), 1);
  EXPECT_EQ(fdm->codigo_articulo_adic, "020001");
  EXPECT_TRUE(area.activeSubWindow() != marco);
  area.setActiveSubWindow(marco);
  procesar();
  // Back: the saved article, still being edited; F2 stores the change and starts the next one.
  EXPECT_EQ(nv->ECodigo->text(), "020001");
  EXPECT_FALSE(nv->CArticulo->insertada());
  escribir(nv->EDescorta, "TE VERDE");
  tecla(Qt::Key_F2);
  EXPECT_EQ(uno("SELECT ARTI_DESCORTA FROM ARTICULO WHERE ARTI_COD = '020001'").toString(), "TE VERDE");
  EXPECT_TRUE(nv->ECodigo->text().isEmpty());
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
}

TEST_F(Nuevoarti, SucursalesGrabanPrimeroElArticuloYSeAplicanJuntas) {
  ASSERT_TRUE(abrir());
  // Nothing to save yet: the article's refusal, no panel.
  nv->SBSucursal->click();
  procesar();
  EXPECT_FALSE(nv->PSucursal->isVisible());
  ASSERT_FALSE(cajas().isEmpty());

  olvidar_mensajes();
  grupo("ABARROTES");
  escribir(nv->EDes, "LENTEJA A GRANEL");
  escribir(nv->EUnidad, "KG");
  const QString codigo = nv->ECodigo->text();
  ASSERT_FALSE(codigo.isEmpty());
  QTest::keyClick(nv.data(), Qt::Key_F6, Qt::ShiftModifier);
  procesar();
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  EXPECT_EQ(articulos("ARTI_COD = '" + codigo + "'"), 1);
  ASSERT_TRUE(nv->PSucursal->isVisible());
  // Two branches in the panel; F2 applies them, not the article.
  kv::GrillaEdicion* g = nv->PSucursal->grilla();
  for (const char* nombre : {"NO", "PR"}) {
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    g->setCurrentIndex(g->model()->index(g->dataset()->posicion(), g->modelo()->columna("NOMSUCU")));
    for (QChar c : QString(nombre)) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    procesar();
  }
  tecla(Qt::Key_F2);
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  EXPECT_FALSE(nv->PSucursal->isVisible());
  EXPECT_EQ(uno("SELECT LIST(SUCU_ID, ',') FROM (SELECT SUCU_ID FROM ARTICULOS_SUCURSAL WHERE ARTI_COD = ? "
                "ORDER BY SUCU_ID)",
                {codigo})
                .toString(),
            "1,2");
  // The article stays on show in edit mode: F2 stores the change and starts the next one.
  escribir(nv->EDescorta, "LENTEJA");
  tecla(Qt::Key_F2);
  EXPECT_EQ(uno("SELECT ARTI_DESCORTA FROM ARTICULO WHERE ARTI_COD = ?", {codigo}).toString(), "LENTEJA");
  EXPECT_EQ(articulos("ARTI_COD = '" + codigo + "'"), 1);
  EXPECT_NE(nv->ECodigo->text(), codigo);
}

}  // namespace
}  // namespace kv::test
