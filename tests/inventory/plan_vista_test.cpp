// The production plan view (Tfedtplanproduc) opened through the article inquiries' opener on the demo's plan PP
// 000001 and driven by keys and the navigator: header and lines as stored, the article search's return with and
// without the grid's focus, the article rules (inactive, waste and weight, unit and factor), a line of quantity 0,
// F8 at the plan's start, Esc with and without lines, and nothing ever stored.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "articles/movarti.h"
#include "articles/registro.h"
#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/edtplanproduc.h"
#include "inventory/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/registro.h"

using kv::test::Entorno;

namespace {

class PlanVista : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_inventory();
    // The article search as a window the test closes after choosing in it.
    kv::registrar_ventana("TFBuscarti", "Busqueda de artículos", [this](QWidget* padre) -> QWidget* {
      busqueda = new kv::Ventana(padre);
      return busqueda.data();
    });
  }
  void TearDown() override {
    delete w.data();
    delete opener.data();
  }
  void sql(const QString& t, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, t, p); }
  QVariant uno(const QString& t) { return kv::valor_unico(e.dm->Ketrova, t); }
  // As the article movements and the cost history open a document of type 27.
  Tfedtplanproduc* abrir(const QString& id = "1") {
    delete w.data();
    if (!opener) {
      opener = new kv::Ventana();
      opener->show();
    }
    e.dialogos.limpiar_registro();
    if (!kv::abrir_documento_movimiento(opener, 27, id)) return nullptr;
    w = opener->findChild<Tfedtplanproduc*>();
    if (w) {
      w->resize(1100, 650);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  QLineEdit* campo(const char* columna) { return w->findChild<QLineEdit*>(QString("E") + columna); }
  QString linea(const char* columna) const { return kv::texto_valor(w->CEntradaDet->valor(columna)).trimmed(); }
  void en_la_grilla() {
    w->GrDetentr->setFocus();
    QApplication::processEvents();
  }
  // F9 on the focused control, then the search closed after `codigo` was chosen in it.
  void buscar(QWidget* foco, const QString& codigo) {
    QTest::keyClick(foco, Qt::Key_F9);
    ASSERT_TRUE(busqueda);
    fdm->codigo_articulo = codigo;
    busqueda->cerrar();
    QApplication::processEvents();
  }
  void nueva_linea() { QTest::mouseClick(w->navegador->Insertar, Qt::LeftButton); }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  Entorno e;
  QPointer<kv::Ventana> opener;
  QPointer<Tfedtplanproduc> w;
  QPointer<kv::Ventana> busqueda;
};

// PP 000001 as shipped: its header (end date, concept and observation open to changes, the rest read-only, the two
// warehouses by name), its basket line, the registration mark, the window's own buttons and no right asked of the
// cashier; the hand-over stays for the print. An unknown plan is told and opens nothing.
TEST_F(PlanVista, AbreElPlanDelDemo) {
  e.dm->principal().es_administrador = false;
  ASSERT_TRUE(abrir()) << mensajes();
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << mensajes();
  EXPECT_EQ(w->windowTitle(), "Consulta plan de producción");
  EXPECT_EQ(fdmInv->id_plan_produccion, "1");
  EXPECT_EQ(campo("PLPR_PREF")->text(), "PP");
  EXPECT_EQ(campo("PLPR_NUMERO")->text(), "000001");
  EXPECT_EQ(campo("PLPR_FECINI")->text(), QDate::currentDate().toString("yyyy/MM/dd"));
  EXPECT_TRUE(campo("PLPR_FECINI")->isReadOnly());
  EXPECT_EQ(w->findChild<QDateEdit*>("EPLPR_FECFIN")->date(), QDate::currentDate().addDays(4));
  EXPECT_EQ(campo("PLPR_CONC")->text(), "ANCHETAS DE NAVIDAD");
  EXPECT_FALSE(campo("PLPR_CONC")->isReadOnly());
  EXPECT_FALSE(campo("PLPR_OBS")->isReadOnly());
  EXPECT_EQ(campo("NOMBODORI")->text(), "BODEGA PRINCIPAL");
  EXPECT_EQ(campo("NOMBODDES")->text(), "BODEGA PRINCIPAL");
  ASSERT_EQ(w->CEntradaDet->registros(), 1);
  EXPECT_EQ(linea("PLPD_CODBAR"), "5001");
  EXPECT_EQ(w->EArticulo->text(), "ANCHETA NAVIDEÑA KETROVA");
  EXPECT_FALSE(w->EArticulo->isEnabled()) << "the basket's description may not be changed";
  EXPECT_TRUE(w->LabAudit->text().startsWith("Registro: ")) << w->LabAudit->text().toStdString();
  EXPECT_FALSE(w->SpeedButton2->isVisible());
  EXPECT_FALSE(w->AdvGlowButton1->isVisible());
  EXPECT_FALSE(w->CImptos->isVisible());
  EXPECT_TRUE(w->navegador->Insertar->isVisible());
  EXPECT_TRUE(kv::test::textos_cortados(w).isEmpty());
  EXPECT_EQ(w->GrDetentr->nombre_archivo, "OrdenMerc");

  delete w.data();
  EXPECT_FALSE(abrir("999"));
  EXPECT_EQ(e.dialogos.textos(), QStringList{"No se encontró el plan de producción."});
}

// The search's return: from the grid on a line with an article the line takes the new one; on a new line without
// article that line does; F9 from outside the grid takes nothing and leaves the code in the hand-over.
TEST_F(PlanVista, RegresoDeLaBusqueda) {
  ASSERT_TRUE(abrir());
  en_la_grilla();
  ASSERT_NO_FATAL_FAILURE(buscar(w->GrDetentr, "1002"));
  EXPECT_EQ(linea("ARTI_COD"), "1002");
  EXPECT_EQ(linea("PLPD_DESC"), "CAFE MOLIDO TOSTADO X 500 G");
  EXPECT_EQ(w->EArticulo->text(), "CAFE MOLIDO TOSTADO X 500 G");
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  w->CEntradaDet->cancelar();

  nueva_linea();
  ASSERT_TRUE(w->CEntradaDet->insertada());
  EXPECT_EQ(w->CEntradaDet->entero("PLPD_ITEM"), 1) << "the window's first new line is item 1";
  ASSERT_NO_FATAL_FAILURE(buscar(w->GrDetentr, "1001"));
  EXPECT_EQ(w->CEntradaDet->registros(), 2);
  EXPECT_EQ(linea("ARTI_COD"), "1001");
  w->CEntradaDet->cancelar();

  campo("PLPR_CONC")->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(w->en_grilla());
  ASSERT_NO_FATAL_FAILURE(buscar(campo("PLPR_CONC"), "1003"));
  EXPECT_EQ(fdm->codigo_articulo, "1003");
  EXPECT_EQ(w->CEntradaDet->registros(), 1);
  EXPECT_EQ(linea("ARTI_COD"), "5001");
}

// The article rules as the search brings each code: a bar code's unit and its factor, a unit the article lacks
// replaced by its first unit, waste and weight from the article (0 for one without them), an inactive article and an
// unknown code refused.
TEST_F(PlanVista, ReglasDelArticulo) {
  sql("UPDATE ARTICULO SET ARTI_MERMA = 2.5, ARTI_PESO = 0.5 WHERE ARTI_COD = '1001'");
  sql("UPDATE ARTICULO SET ARTI_MERMA = 0, ARTI_PESO = NULL WHERE ARTI_COD = '1002'");
  sql("INSERT INTO BARRAS_ARTICULO (COBA_COD, COBA_DES, COBA_UNIDAD, ARTI_COD) VALUES ('2001X6', 'SIX', 'SIXPACK', "
      "'2001')");
  sql("UPDATE ARTICULO SET ESAR_COD = 'I' WHERE ARTI_COD = '1004'");
  ASSERT_TRUE(abrir());
  en_la_grilla();
  struct Caso {
    const char* codigo;
    const char *articulo, *unidad, *factor, *merma, *peso;
  } casos[] = {
      {"1001", "1001", "UND", "1", "2.5", "0.5"},
      {"1002", "1002", "UND", "1", "0", "0"},
      {"17702000400018", "2001", "CAJX12", "12", "0", nullptr},
      {"2001X6", "2001", "UND", "1", "0", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    ASSERT_NO_FATAL_FAILURE(buscar(w->GrDetentr, c.codigo));
    EXPECT_EQ(linea("ARTI_COD"), c.articulo);
    EXPECT_EQ(linea("PLPD_CODBAR"), c.codigo);
    EXPECT_EQ(linea("PLPD_UNIDAD"), c.unidad);
    EXPECT_EQ(w->CEntradaDet->decimal("PLPD_FACTOR"), *kv::Decimal::parse(c.factor));
    EXPECT_EQ(w->CEntradaDet->decimal("PLPD_MERMA"), *kv::Decimal::parse(c.merma));
    if (c.peso) {
      EXPECT_EQ(w->CEntradaDet->decimal("PLPD_PESO"), *kv::Decimal::parse(c.peso));
    }
  }
  EXPECT_TRUE(w->unidades().contains("CAJX12"));

  ASSERT_NO_FATAL_FAILURE(buscar(w->GrDetentr, "1004"));
  EXPECT_TRUE(linea("ARTI_COD").isEmpty());
  EXPECT_TRUE(linea("PLPD_CODBAR").isEmpty());
  EXPECT_EQ(fdm->barra()->texto(), "Advertencia: El artículo 1004 está inactivo.");
  e.dialogos.limpiar_registro();
  ASSERT_NO_FATAL_FAILURE(buscar(w->GrDetentr, "NOEXISTE"));
  EXPECT_TRUE(linea("ARTI_COD").isEmpty());
  EXPECT_TRUE(linea("PLPD_CODBAR").isEmpty());
  EXPECT_EQ(e.dialogos.textos(), QStringList{"Código no encontrado"});
}

// A new line keeps quantity 0 and cannot be posted; leaving the grid or "&Pegar" with a new line without article drops
// it; Esc in the grid cancels the line's edit; the header and a description that may change are changed on screen,
// and nothing reaches the database.
TEST_F(PlanVista, CantidadCeroYLineaSinArticulo) {
  sql("UPDATE ARTICULO SET ARTI_DESVAR = 'S' WHERE ARTI_COD = '5001'");
  ASSERT_TRUE(abrir());
  en_la_grilla();
  nueva_linea();
  ASSERT_NO_FATAL_FAILURE(buscar(w->GrDetentr, "1001"));
  // The navigator's post, and moving to the stored line after it.
  for (const auto& postear :
       std::initializer_list<std::function<void()>>{[this] { QTest::mouseClick(w->navegador->Grabar, Qt::LeftButton); },
                                                    [this] { QTest::keyClick(w->GrDetentr, Qt::Key_Down); }}) {
    e.dialogos.limpiar_registro();
    postear();
    EXPECT_EQ(e.dialogos.textos(), QStringList{"No puede dejar la cantidad en cero."});
    EXPECT_TRUE(w->CEntradaDet->editando()) << "the line stays in edit";
    EXPECT_EQ(w->GrDetentr->currentIndex().row(), w->CEntradaDet->posicion()) << "the cursor stays on that line";
  }
  EXPECT_TRUE(w->en_grilla());
  QTest::keyClick(w->GrDetentr, Qt::Key_Escape);
  EXPECT_FALSE(w->CEntradaDet->editando());
  EXPECT_TRUE(w->isVisible()) << "Esc in the grid cancels the line, not the window";
  EXPECT_EQ(w->CEntradaDet->registros(), 1);

  nueva_linea();
  e.dialogos.limpiar_registro();
  campo("PLPR_CONC")->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(w->CEntradaDet->editando());
  EXPECT_EQ(w->CEntradaDet->registros(), 1);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << mensajes();

  // "&Pegar" of the grid's menu ends a line's edit too, and pastes nothing into the read-only grid.
  en_la_grilla();
  nueva_linea();
  ASSERT_TRUE(w->GrDetentr->menu->actions().contains(w->Pegar1));
  w->Pegar1->trigger();
  EXPECT_FALSE(w->CEntradaDet->editando());
  EXPECT_EQ(w->CEntradaDet->registros(), 1);

  QTest::keyClick(campo("PLPR_CONC"), Qt::Key_End);
  QTest::keyClicks(campo("PLPR_CONC"), " X");
  EXPECT_EQ(w->texto("PLPR_CONC"), "ANCHETAS DE NAVIDAD X");
  ASSERT_TRUE(w->EArticulo->isEnabled());
  w->EArticulo->setFocus();
  QTest::keyClick(w->EArticulo, Qt::Key_End);
  QTest::keyClicks(w->EArticulo, " Y");
  EXPECT_EQ(linea("PLPD_DESC"), "ANCHETA NAVIDEÑA KETROVA Y");
  e.dialogos.responder(true);
  w->cerrar();
  QApplication::processEvents();
  EXPECT_EQ(uno("SELECT PLPR_CONC FROM PLAN_PRODUCCION WHERE PLPR_ID = 1").toString(), "ANCHETAS DE NAVIDAD");
  EXPECT_EQ(uno("SELECT PLPD_DESC FROM PLAN_PRODUCCION_DET WHERE PLPR_ID = 1").toString(), "ANCHETA NAVIDEÑA KETROVA");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM PLAN_PRODUCCION_DET").toInt(), 1);
}

// Esc asks on a plan with lines, changed or not (No stays, Yes closes); a plan without lines closes at once.
TEST_F(PlanVista, SalirPreguntaConLineas) {
  ASSERT_TRUE(abrir());
  e.dialogos.responder(false);
  QTest::keyClick(w->GrDetentr, Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(e.dialogos.textos(), QStringList{"Si cancela ahora perderá los datos no grabados, continuar?"});
  e.dialogos.responder(true);
  QTest::keyClick(w->GrDetentr, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(!w || !w->isVisible());

  sql("DELETE FROM PLAN_PRODUCCION_DET WHERE PLPR_ID = 1");
  ASSERT_TRUE(abrir());
  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(!w || !w->isVisible());
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << mensajes();
}

// F8, and a double click on "Cantidad", hand the line's article and the plan's start to the stock window; a double
// click on "Artículo" opens the search. F2 prints the stored plan on its print window with the plan's id.
TEST_F(PlanVista, ExistenciasBusquedaEImpresion) {
  QStringList abiertas;
  kv::registrar_ventana("TFExistencias", "Existencias", [&abiertas](QWidget*) -> QWidget* {
    abiertas << fdm->codigo_articulo_exist + "|" + fdm->fecha_existencia;
    return nullptr;
  });
  kv::registrar_ventana("Tfimprplanprod", "Imprime plan de producción", [&abiertas](QWidget*) -> QWidget* {
    abiertas << "imprimir " + fdmInv->id_plan_produccion;
    return nullptr;
  });
  sql("UPDATE PLAN_PRODUCCION SET PLPR_FECINI = DATE '2026-01-10' WHERE PLPR_ID = 1");
  ASSERT_TRUE(abrir());
  en_la_grilla();
  QTest::keyClick(w->GrDetentr, Qt::Key_F8);
  w->GrDetentrDblClick("PLPD_CANT");
  w->GrDetentrDblClick("PLPD_OBS");
  EXPECT_EQ(abiertas, QStringList({"5001|2026/01/10", "5001|2026/01/10"}));
  w->GrDetentrDblClick("PLPD_CODBAR");
  EXPECT_TRUE(busqueda);
  EXPECT_EQ(fdm->codigo_articulo, "5001") << "the search starts on the line's article";
  delete busqueda.data();
  fdm->codigo_articulo.clear();
  abiertas.clear();
  QApplication::setActiveWindow(w);
  QTest::keyClick(w->GrDetentr, Qt::Key_F2);
  EXPECT_EQ(abiertas, QStringList{"imprimir 1"});
}

}  // namespace
