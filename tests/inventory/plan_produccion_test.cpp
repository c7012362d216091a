// The production plan's print (Tfimprplanprod) opened through the window registry with its hand-over field, driven by
// keys and its two options, printed to a raw queue of the test CUPS scheduler and read back with poppler: the
// procedure, its flag and the layout prefix of each form, F10 for good, the window open after every print, bold and
// underlined rows, zero shortages left blank and the rows a single-page layout leaves out.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <tuple>

#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/imprplanprod.h"
#include "inventory/registro.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/textos_cortados.h"
#include "ui/registro.h"

using kv::test::ColaCruda;
using kv::test::LectorPdf;

namespace {

struct ItemPlan {
  QString dato;
  QString repite;
  int x, y;
};

class ImpresionPlan : public ::testing::Test {
 protected:
  // P1 per unit: 2 C1 with 10 % waste, one S1 (an assembly of 3 C2, not a base product) and one B1 (a base assembly
  // of one C2); P2 has no composition. Stock: C1 15, S1 2, C2 20. Plan PP 000077 makes 10 P1 and 5 P2.
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_inventory();
    e.dm->modulo = "CAJA";
    configurar("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    configurar("INVENTARIO", "ENSAMBLES", "NOMBRE A IMPRIMIR COMO TITULO EN PLAN PARA ENSAMBLES QUE NO SON BASE",
               "PREVIOS");
    for (const char* cod : {"P1", "P2", "C1", "C2", "S1", "B1"})
      sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, ARTI_EXIST) VALUES (?, ?, 'UND', '01', "
          "'B')",
          {cod, QString("ARTI ") + cod});
    for (auto [prod, item, comp, cant, merma, base] :
         {std::tuple{"P1", 1, "C1", 2, 10, "N"}, std::tuple{"P1", 2, "S1", 1, 0, "N"},
          std::tuple{"P1", 3, "B1", 1, 0, "S"}, std::tuple{"S1", 1, "C2", 3, 0, "N"},
          std::tuple{"B1", 1, "C2", 1, 0, "N"}})
      sql("INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_ITEM, ARPR_COMP, ARPR_CANT, ARPR_UNIDAD, ARPR_MERMA, "
          "ARPR_BASE) VALUES (?, ?, ?, ?, 'UND', ?, ?)",
          {prod, item, comp, cant, merma, base});
    for (auto [cod, cant] : {std::tuple{"C1", 15}, std::tuple{"S1", 2}, std::tuple{"C2", 20}})
      sql("INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD, "
          "MVAR_COSTO, MVAR_ENTRADA) VALUES (?, '01', DATE '2026-11-01', 11, 900, ?, 1000, 'S')",
          {cod, cant});
    plan = kv::valor_unico(e.dm->Ketrova,
                           "INSERT INTO PLAN_PRODUCCION (PLPR_PREF, PLPR_NUMERO, PLPR_FECINI, PLPR_FECFIN, PLPR_CONC) "
                           "VALUES ('PP', '000077', DATE '2026-11-10', DATE '2026-11-20', 'SEMANA') RETURNING PLPR_ID")
               .toInt();
    for (auto [item, art, cant] : {std::tuple{1, "P1", 10}, std::tuple{2, "P2", 5}})
      sql("INSERT INTO PLAN_PRODUCCION_DET (PLPR_ID, PLPD_ITEM, ARTI_COD, PLPD_CODBAR, PLPD_DESC, PLPD_CANT, "
          "PLPD_UNIDAD) VALUES (?, ?, ?, ?, ?, ?, 'UND')",
          {plan, item, art, art, QString("PRODUCTO ") + art, cant});
  }
  void TearDown() override { delete w.data(); }

  void sql(const QString& t, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, t, p); }
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& valor) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {modulo, categoria, propiedad, valor});
    e.dm->cargue_configuracion();
  }
  // A layout of type 27: the header items (not repeated) at the top, the detail items on the first detail line.
  void formato(const QString& prefijo, const std::vector<ItemPlan>& items, int nroitems = 30,
               const QString& paginas = "S") {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      sql(QString("DELETE FROM %1 WHERE TIDO_COD = 27 AND PREF_PRE = ?").arg(t), {prefijo});
    sql("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
        "FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL) VALUES (27, ?, ?, ?, 40, 'Arial', 9, 8.5, 11)",
        {prefijo, nroitems, paginas});
    int n = 0;
    for (const ItemPlan& i : items)
      sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
          "DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (27, ?, ?, 'S', ?, ?, 40, 1, ?, 'N', "
          "0, ?)",
          {prefijo, i.dato, i.x, i.y, i.repite, ++n});
  }
  // Product, component and shortage of every row, and a header item, on their own layout.
  void formatos_de_forma() {
    const std::vector<ItemPlan> detalle = {
        {"PRODUCTO ARTICULO", "S", 100, 200}, {"FORMULA CODIGO", "S", 400, 200}, {"FORMULA FALTANTE", "S", 800, 200}};
    for (auto [prefijo, cabeza] : {std::pair{"PP", "CONCEPTO"}, {"ENTR", "NUMERO"}, {"0000", "FECHA FINAL"}}) {
      std::vector<ItemPlan> items = {{cabeza, "N", 100, 60}};
      items.insert(items.end(), detalle.begin(), detalle.end());
      formato(prefijo, items);
    }
  }
  Tfimprplanprod* abrir() {
    delete w.data();
    fdmInv->id_plan_produccion = QString::number(plan);
    w = qobject_cast<Tfimprplanprod*>(kv::crear_ventana("Tfimprplanprod", nullptr));
    EXPECT_TRUE(fdmInv->id_plan_produccion.isEmpty()) << "the creation takes the id and clears the field";
    if (w) w->show();
    return w;
  }
  std::optional<LectorPdf> imprimir(ColaCruda& cola, Qt::Key tecla = Qt::Key_F2) {
    w->RvSystem1.impresora = cola.nombre;
    QTest::keyClick(w, tecla);
    return cola.siguiente();
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  kv::test::Entorno e;
  QPointer<Tfimprplanprod> w;
  int plan = 0;
};

// Each form on its procedure, flag and layout: the plan with and without previous assemblies (prefix PP), the
// delivery form (ENTR, which clears the previous assemblies), F10 on "0000" and a later F2 still there; the window
// stays open after every print.
TEST_F(ImpresionPlan, FormasOpcionesYFormato) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  formatos_de_forma();
  const QStringList plan_p1 = {"P1 C1 7", "P1 S1 8", "P1 B1 10"};
  const QStringList previos = {"S1 C2 4", "B1 C2"};  // B1's C2 is not short: its zero prints nothing
  struct Caso {
    const char* nombre;
    bool ensambles, entrega;
    Qt::Key tecla;
    QStringList renglones;
  } casos[] = {
      {"plan con ensambles previos", true, false, Qt::Key_F2,
       QStringList{"SEMANA"} + plan_p1 + previos + QStringList{"P2"}},
      {"plan sin ensambles previos", false, false, Qt::Key_F2, QStringList{"SEMANA"} + plan_p1 + QStringList{"P2"}},
      {"entrega", false, true, Qt::Key_F2, {"000077", "P1", "P2"}},
      {"F10 en la entrega", false, true, Qt::Key_F10, {"2026/11/20", "P1", "P2"}},
      {"F2 después de F10", true, false, Qt::Key_F2, QStringList{"2026/11/20"} + plan_p1 + previos + QStringList{"P2"}},
  };
  ASSERT_TRUE(abrir());
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
  EXPECT_TRUE(w->ckens->isChecked());
  EXPECT_FALSE(w->ckentrega->isChecked());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The options by keys: Space on the focused box; marking either clears the other.
    for (auto [caja, marcada] : {std::pair{w->ckens, c.ensambles}, {w->ckentrega, c.entrega}})
      if (caja->isChecked() != marcada) {
        caja->setFocus();
        QTest::keyClick(caja, Qt::Key_Space);
      }
    EXPECT_EQ(w->ckens->isChecked(), c.ensambles);
    EXPECT_EQ(w->ckentrega->isChecked(), c.entrega);
    const auto p = imprimir(cola, c.tecla);
    ASSERT_TRUE(p) << mensajes();
    EXPECT_EQ(p->renglones(0), c.renglones);
    EXPECT_EQ(p->titulo(), "Orden Inventario  No. PP000077");
    EXPECT_TRUE(w && w->isVisible()) << "the window stays open";
  }
  // Marking the previous assemblies clears the delivery form.
  w->ckentrega->setChecked(true);
  w->ckens->setFocus();
  QTest::keyClick(w->ckens, Qt::Key_Space);
  EXPECT_TRUE(w->ckens->isChecked());
  EXPECT_FALSE(w->ckentrega->isChecked());
  // No copy is counted and nothing of the explosion stays behind.
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 27").toInt(), 0);
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM PROD_PLANPROD_CONSOLIDADO").toInt(), 0);
}

// The title row prints its description in bold; a base product's description and a component that is an assembly
// are underlined (a rule right under the words), other descriptions are not.
TEST_F(ImpresionPlan, NegritaYSubrayado) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  formato("PP", {{"PRODUCTO DESCRIPCION", "S", 100, 200}, {"FORMULA DESCRIPCION", "S", 800, 200}});
  ASSERT_TRUE(abrir());
  const auto p = imprimir(cola);
  ASSERT_TRUE(p) << mensajes();
  EXPECT_TRUE(p->fuentes().filter("Bold").size() == 1) << p->fuentes().join(", ").toStdString();
  const QStringList r = p->renglones(0);
  EXPECT_EQ(r.mid(0, 4), (QStringList{"PRODUCTO P1 ARTI C1", "PRODUCTO P1 ARTI S1", "PRODUCTO P1 ARTI B1", "PREVIOS"}));
  // A rule under a phrase: in the lower part of its box or just below, a row of pixels dark almost all across.
  auto subrayada = [&](const QString& frase, int desde) {
    const auto caja = p->buscar(0, frase, desde);
    EXPECT_TRUE(caja) << frase.toStdString();
    if (!caja) return false;
    const double ppp = 144, k = ppp / 72;
    const QRect franja(int(caja->left() * k), int((caja->bottom() - caja->height() / 3) * k), int(caja->width() * k),
                       int((caja->height() / 3 + 4) * k));
    const QImage img = p->imagen(0, ppp, franja);
    for (int y = 0; y < img.height(); ++y) {
      int oscuros = 0;
      for (int x = 0; x < img.width(); ++x) oscuros += qGray(img.pixel(x, y)) < 160;
      if (oscuros > img.width() * 8 / 10) return true;
    }
    return false;
  };
  EXPECT_FALSE(subrayada("PRODUCTO P1", 0)) << "P1 is no base product";
  EXPECT_FALSE(subrayada("ARTI C1", 0)) << "C1 is no assembly";
  EXPECT_TRUE(subrayada("ARTI S1", 0)) << "S1 is an assembly";
  EXPECT_TRUE(subrayada("ARTI B1", 1)) << "B1 as a previous assembly is a base product";
}

// More rows than the page holds: with pages on they continue and "NUMERO PAGINA" counts them; with pages off only the
// first rows print. A layout without room for a line ends with the engine's message; a missing one is said and the
// window stays open.
TEST_F(ImpresionPlan, PaginasYFormatos) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  for (const QString paginas : {"S", "N"}) {
    SCOPED_TRACE(paginas.toStdString());
    formato("PP", {{"NUMERO PAGINA", "N", 100, 60}, {"FORMULA CODIGO", "S", 400, 200}}, 3, paginas);
    ASSERT_TRUE(abrir());
    const auto p = imprimir(cola);
    ASSERT_TRUE(p) << mensajes();
    ASSERT_EQ(p->paginas(), paginas == "S" ? 3 : 1);
    EXPECT_EQ(p->renglones(0), (QStringList{"1", "C1", "S1", "B1"}));
    if (paginas == "S") {
      EXPECT_EQ(p->renglones(2), (QStringList{"3"})) << "the last page holds P2, without component";
    }
  }
  formato("PP", {{"FORMULA CODIGO", "S", 400, 200}}, 0, "S");
  ASSERT_TRUE(abrir());
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().join(" ").contains("no deja lugar para ninguna línea de detalle")) << mensajes();
  sql("DELETE FROM FORMATO_DATOS WHERE TIDO_COD = 27");
  sql("DELETE FROM FORMATOS WHERE TIDO_COD = 27");
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().contains("No se encontró el formato de impresión.")) << mensajes();
  EXPECT_TRUE(w && w->isVisible());
}

}  // namespace

namespace {

// The demo's plan PP 000001 as shipped: 200 baskets, its coffee, colas and bags short, on the demo's layout 27 PP; the
// delivery form lists the basket only.
TEST(ImpresionPlanDemo, PlanCortoDeComponentes) {
  if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  kv::test::Entorno e;
  e.conectar("CAJERO");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_inventory();
  e.dm->modulo = "CAJA";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  fdmInv->id_plan_produccion = "1";
  std::unique_ptr<Tfimprplanprod> w(qobject_cast<Tfimprplanprod*>(kv::crear_ventana("Tfimprplanprod", nullptr)));
  ASSERT_TRUE(w);
  w->show();
  w->RvSystem1.impresora = cola.nombre;
  // The demo offers the print options: the user accepts them.
  e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Accepted); });
  QTest::keyClick(w.get(), Qt::Key_F2);
  const auto p = cola.siguiente();
  ASSERT_TRUE(p) << e.dialogos.textos().join(" | ").toStdString();
  const QString texto = p->renglones(0).join("\n");
  EXPECT_TRUE(texto.contains("PP 000001 ANCHETAS DE NAVIDAD")) << texto.toStdString();
  // Rice, colas and bags are short: a number ends at the shortage column (layout x 1440 of the page's 1500);
  // coffee and biscuits are not, and print nothing there.
  QStringList cortos;
  for (const auto& palabra : p->palabras(0))
    if (std::abs(palabra.caja.right() - p->tamano(0).width() * 1440 / 1500) < 3) cortos << palabra.texto;
  EXPECT_EQ(cortos.size(), 3) << texto.toStdString();
  w->ckentrega->setFocus();
  QTest::keyClick(w->ckentrega, Qt::Key_Space);
  e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Accepted); });
  QTest::keyClick(w.get(), Qt::Key_F2);
  const auto entrega = cola.siguiente();
  ASSERT_TRUE(entrega);
  EXPECT_EQ(entrega->renglones(0).filter("5001"), QStringList{"5001 ANCHETA NAVIDEÑA KETROVA 200"});
}

}  // namespace
