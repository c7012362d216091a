// The accounts of an article in both books, by keys: the suggestion from the group or the VAT rate (the NIIF
// row takes the same codes, the ICA base only the local row), a typed account checked or picked, the chart of
// each tab's book on a double click, and F2 storing both rows or neither before the local row is sent on.
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>

#include "accounting/cuentas.h"
#include "accounting/cuentasniif.h"
#include "articles/contabilart.h"
#include "data/dmcnt.h"
#include "tests/articles/satelites_prueba.h"

namespace kv::test {
namespace {

class Cuentas : public Satelites {
 protected:
  explicit Cuentas(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : Satelites(modo) {}
  Tfcontabilart* abrir_cuentas(const QString& art) {
    fdm->grupo_articulo = "02";
    fdm->tarifa_iva_articulo = "10";
    return abrir<Tfcontabilart>("Tfcontabilart", art);
  }
  void escribir(QLineEdit* e, const QString& t) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, t);
    QTest::keyClick(e, Qt::Key_Tab);
  }
  void doble_clic(QLineEdit* e) {
    e->setFocus();
    QTest::mouseDClick(e, Qt::LeftButton);
  }
};

TEST_F(Cuentas, SugerenciaDelGrupoODeLaTarifa) {
  // The group and the rate carry different sales accounts and withholding values.
  sql("UPDATE GRUPO SET GRUP_CTAINVENT = NULL, GRUP_CTACOMP = NULL, GRUP_CTAIVACMP = NULL, GRUP_CTAIVAVNT = NULL, "
      "GRUP_CTAVENTAS = '413505', GRUP_CTADEV = NULL, GRUP_CTACOSTOS = NULL, GRUP_CTARTFTEC = NULL, "
      "GRUP_CTARTFTEV = NULL, GRUP_RTFTEP = 2.5, GRUP_RTFTEB = 1000, GRUP_RTICAB = 500, GRUP_CTARTICAV = NULL "
      "WHERE GRUP_COD = '02'");
  sql("UPDATE TARIFA_IVA SET TAIV_CTAINV = NULL, TAIV_CTACOMP = NULL, TAIV_CTAIVACMP = NULL, TAIV_CTAIVAVNT = NULL, "
      "TAIV_CTAVTA = '143505', TAIV_CTADEV = NULL, TAIV_CTAIVADV = NULL, TAIV_CTAIVADC = NULL, TAIV_CTACOSTO = NULL "
      "WHERE TAIV_COD = 10");
  const QString ventas_grupo = "413505", ventas_tarifa = "143505";

  struct Caso {
    const char* opcion;
    QString ventas;
    const char* tarifa;  // COAR_RTFTE on both tabs
    const char* base_ica;
  };
  for (const Caso& c : {Caso{"GRUPOS", ventas_grupo, "2.5", "500"}, Caso{"TARIFAS", ventas_tarifa, "0", nullptr}}) {
    conf("INVENTARIO", "ARTICULOS", "OPCION PARA CAMBIAR AUTOMATICAMENTE LAS CTAS CONTABLES DEL ARTICULO", c.opcion);
    articulo_solo(QString("35") + c.opcion[0]);
    auto* w = abrir_cuentas(QString("35") + c.opcion[0]);
    ASSERT_TRUE(w);
    EXPECT_TRUE(fdm->codigo_articulo_adic.isEmpty());
    EXPECT_TRUE(fdm->grupo_articulo.isEmpty());
    EXPECT_EQ(fdm->tarifa_iva_articulo, "10") << "the rate code stays";
    EXPECT_EQ(w->local["COAR_RTFTE"]->text().toDouble(), 0) << "a new row starts at 0";
    e.dialogos.responder(false);
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(w->local["COAR_CTAVNT"]->text(), "") << "No leaves everything";
    e.dialogos.responder(true);
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(e.dialogos.vio("Se reemplazaran las cuentas actuales por las del grupo o Tarifa de iva. Continuar?"));
    EXPECT_EQ(w->local["COAR_CTAVNT"]->text(), c.ventas) << c.opcion;
    EXPECT_EQ(w->niif["COAR_CTAVNT"]->text(), c.ventas) << c.opcion;
    EXPECT_EQ(w->CLocal->decimal("COAR_RTFTE"), d(c.tarifa)) << c.opcion;
    EXPECT_EQ(w->CNiif->decimal("COAR_RTFTE"), d(c.tarifa)) << c.opcion;
    if (c.base_ica)
      EXPECT_EQ(w->CLocal->decimal("COAR_RTICAB"), d(c.base_ica)) << c.opcion;
    else
      EXPECT_TRUE(w->CLocal->es_nulo("COAR_RTICAB")) << c.opcion;
    EXPECT_EQ(w->niif.value("COAR_RTICAB"), nullptr) << "the NIIF row has no ICA base";
    olvidar_mensajes();
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
    EXPECT_EQ(uno("SELECT L.COAR_CTAVNT || '/' || N.COAR_CTAVNT FROM CONTABIL_ARTICULO L JOIN CONTABIL_ARTICULO_NIIF N "
                  "ON N.ARTI_COD = L.ARTI_COD WHERE L.ARTI_COD = ?",
                  {QString("35") + c.opcion[0]})
                  .toString(),
              c.ventas + "/" + c.ventas);
  }
}

// A typed local account is checked (emptied when refused) and "?" opens the local chart there; a double click
// opens the chart of the tab's book, and nothing on a rate.
TEST_F(Cuentas, CuentasTecleadasYDobleClic) {
  articulo_solo("3601");
  auto* w = abrir_cuentas("3601");
  ASSERT_TRUE(w);
  olvidar_mensajes();
  escribir(w->local["COAR_CTAVNT"], "4135");  // has sub-accounts
  EXPECT_FALSE(cajas().isEmpty());
  EXPECT_EQ(w->local["COAR_CTAVNT"]->text(), "");
  escribir(w->local["COAR_CTAVNT"], "413505");
  EXPECT_EQ(w->local["COAR_CTAVNT"]->text(), "413505");

  QString vista, inicio;
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    auto* n = dlg->findChild<Tfcuentasniif*>();
    auto* l = dlg->findChild<Tfcuentas*>();
    vista = n ? "Tfcuentasniif" : l ? "Tfcuentas" : "";
    inicio = l ? l->codigo_actual() : QString();
    return int(QDialog::Rejected);
  });
  escribir(w->local["COAR_CTAINV"], "?1435");
  EXPECT_EQ(vista, "Tfcuentas");
  EXPECT_EQ(inicio, "1435");
  EXPECT_EQ(w->local["COAR_CTAINV"]->text(), "?1435") << "a cancelled picker leaves the typing";

  struct Caso {
    QLineEdit* campo;
    const char* clase;
  };
  for (const Caso& c :
       {Caso{w->niif["COAR_CTAIVADC"], "Tfcuentasniif"}, Caso{w->local["COAR_CTAIVADC"], "Tfcuentas"}}) {
    vista.clear();
    e.dialogos.al_ejecutar([&](QDialog* dlg) {
      vista = dlg->findChild<Tfcuentasniif*>() ? "Tfcuentasniif" : dlg->findChild<Tfcuentas*>() ? "Tfcuentas" : "?";
      return int(QDialog::Rejected);
    });
    w->PageControl1->setCurrentIndex(c.campo == w->niif.value("COAR_CTAIVADC") ? 1 : 0);
    doble_clic(c.campo);
    EXPECT_EQ(vista, c.clase) << c.campo->objectName().toStdString();
  }
  olvidar_mensajes();
  doble_clic(w->local["COAR_RTFTE"]);  // a rate: no chart (an unscripted window would fail the test)
  EXPECT_TRUE(e.dialogos.registro().empty());
}

class CuentasReplica : public SatelitesReplica {};

// A NIIF row the database refuses (another desk stored one) stores neither row, leaves the window open and the flag
// unset; stored, the local row reaches the other companies and their NIIF rows stay as they were.
TEST_F(CuentasReplica, AmbasFilasONingunaYLaLocalViaja) {
  articulo_en_todas("3701");
  sql_cia("002", "INSERT INTO CONTABIL_ARTICULO_NIIF (ARTI_COD, COAR_CTAVNT) VALUES ('3701', 'SUYA')");
  fdm->cuentas_articulo_listas = false;
  fdm->grupo_articulo = "02";
  auto* w = abrir<Tfcontabilart>("Tfcontabilart", "3701");
  ASSERT_TRUE(w);
  // Another desk stores the NIIF row meanwhile: this window's new one is refused.
  sql("INSERT INTO CONTABIL_ARTICULO_NIIF (ARTI_COD) VALUES ('3701')");
  w->local["COAR_CTAVNT"]->setFocus();
  QTest::keyClicks(w->local["COAR_CTAVNT"], "413505");
  w->local["COAR_RTFTE"]->setFocus();
  w->local["COAR_RTFTE"]->selectAll();
  QTest::keyClicks(w->local["COAR_RTFTE"], "3.5");
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(cajas().size(), 1) << cajas().join("|").toStdString();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(fdm->cuentas_articulo_listas);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM CONTABIL_ARTICULO WHERE ARTI_COD = '3701'").toInt(), 0) << "nothing half-way";
  EXPECT_TRUE(en_cia("002", "SELECT ARTI_COD FROM CONTABIL_ARTICULO WHERE ARTI_COD = '3701'").isNull());

  sql("DELETE FROM CONTABIL_ARTICULO_NIIF WHERE ARTI_COD = '3701'");
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(fdm->cuentas_articulo_listas);
  for (const char* c : {"002", "003"})
    EXPECT_EQ(en_cia(c,
                     "SELECT COAR_CTAVNT || '/' || CAST(COAR_RTFTE AS NUMERIC(9,1)) FROM CONTABIL_ARTICULO WHERE "
                     "ARTI_COD = '3701'")
                  .toString(),
              "413505/3.5")
        << c;
  EXPECT_EQ(en_cia("002", "SELECT COAR_CTAVNT FROM CONTABIL_ARTICULO_NIIF WHERE ARTI_COD = '3701'").toString(), "SUYA");
}

}  // namespace
}  // namespace kv::test
