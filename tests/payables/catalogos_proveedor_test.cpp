// The supplier groups ("Grupos acreedores", Tfgruprov) and the banks ("Bancos", Tfbancos) on the demo company:
// rows typed into their grids, the account checks and pickers of the groups, F2 applying every change in one
// transaction under the supplier windows' right and BANCOS 80, Esc and the other keys, a refused apply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "accounting/cuentas.h"
#include "accounting/cuentasniif.h"
#include "accounting/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/bancos.h"
#include "payables/gruprov.h"
#include "payables/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;

namespace {

const char* const kSinAccesoCatalogos = "Acceso no permitido. comuníquese con el administrador del sistema.";

void procesar_catalogos() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class CatalogosProveedor : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_payables();
    fdm->modulo = "C. X PAGAR";
    e.dm->principal().es_administrador = false;
    acceso("C. X PAGAR", 0, true);
    acceso("BANCOS", 80, true);
    area.resize(kv::test::kPantalla.width(), kv::test::kPantalla.height() - 60);
    area.show();
    QApplication::setActiveWindow(&area);
    kv::set_contenedor_hijas([this](QWidget* v) {
      QMdiSubWindow* s = area.addSubWindow(v);
      s->setAttribute(Qt::WA_DeleteOnClose);
      v->show();
    });
  }
  void TearDown() override {
    kv::set_contenedor_hijas(nullptr);
    for (QMdiSubWindow* s : area.subWindowList()) delete s;
    procesar_catalogos();
  }
  void acceso(const QString& modulo, int opcion, bool si) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                 "('CAJERO', ?, ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {modulo, opcion, si ? "S" : "N"});
  }
  QVariant uno(const QString& sql) { return kv::valor_unico(fdm->Ketrova, sql, {}); }
  int cuenta(const QString& sql) { return uno(sql).toInt(); }
  template <class T>
  T* abrir(const QString& clase) {
    QWidget* w = kv::crear_ventana(clase);
    if (!w) return nullptr;
    kv::mostrar_hija(w);
    procesar_catalogos();
    return qobject_cast<T*>(w);
  }
  int hijas() {
    procesar_catalogos();
    return int(area.subWindowList().size());
  }
  void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f && w->isAncestorOf(f) ? f : w, Qt::Key(k), m);
    procesar_catalogos();
  }
  void celda(kv::GrillaEdicion* g, const QString& campo, const QString& texto) {
    g->setFocus();
    g->setCurrentIndex(g->model()->index(g->dataset()->posicion(), g->modelo()->columna(campo)));
    // The first key opens the cell's editor, which takes the rest.
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    procesar_catalogos();
  }
  void linea(kv::GrillaEdicion* g, const QList<std::pair<QString, QString>>& celdas) {
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    procesar_catalogos();
    for (const auto& [campo, texto] : celdas) celda(g, campo, texto);
  }
  void doble_clic(kv::GrillaEdicion* g, const QString& campo) {
    const QModelIndex i = g->model()->index(g->dataset()->posicion(), g->modelo()->columna(campo));
    g->setFocus();
    g->setCurrentIndex(i);
    g->scrollTo(i);
    const QPoint p = g->visualRect(i).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    procesar_catalogos();
  }

  Entorno e;
  QMdiArea area;
};

// A new group typed with its accounts: an account with sub-accounts is refused with the chart's message and
// emptied, a double click on a local and a NIIF account column picks from the chart of that book, one elsewhere
// opens nothing; F2 stores the group and closes.
TEST_F(CatalogosProveedor, GrupoConCuentasValidadasYElegidas) {
  acceso("CONTABILIDAD", 1, true);  // the NIIF chart's own right
  auto* w = abrir<Tfgruprov>("Tfgruprov");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->TGruposprv->registros(), 2);
  EXPECT_TRUE(kv::test::textos_cortados(w).isEmpty());
  linea(w->DBGrid1, {{"GRPR_COD", "03"}, {"GRPR_NOM", "ASEO Y LIMPIEZA"}, {"GRPR_CTAPROV", "2205"}});
  EXPECT_TRUE(e.dialogos.vio("La cuenta indicada tiene auxiliares definidos."));
  EXPECT_TRUE(w->TGruposprv->es_nulo("GRPR_CTAPROV"));
  celda(w->DBGrid1, "GRPR_CTARTFTE", "236540");
  EXPECT_EQ(w->TGruposprv->texto("GRPR_CTARTFTE"), "236540");

  QString vista;
  struct Caso {
    const char* campo;
    const char* clase;  // nullptr: nothing opens
  } casos[] = {{"GRPR_CTAANTI", "Tfcuentas"}, {"GRPR_CTAPROVNIIF", "Tfcuentasniif"}, {"GRPR_NOM", nullptr}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    vista.clear();
    if (c.clase)
      e.dialogos.al_ejecutar([&](QDialog* dlg) {
        auto* plan = dlg->findChild<VentanaPlanCuentas*>();
        vista = qobject_cast<Tfcuentasniif*>(plan) ? "Tfcuentasniif"
                : qobject_cast<Tfcuentas*>(plan)   ? "Tfcuentas"
                                                   : "";
        if (!plan) return int(QDialog::Rejected);
        EXPECT_TRUE(fdmcnt->cuenta_inicial.isEmpty()) << "the picker starts with nothing handed over";
        QTest::mouseClick(plan->SBSelecciona, Qt::LeftButton);
        QApplication::processEvents();
        return dlg->result();
      });
    doble_clic(w->DBGrid1, c.campo);
    EXPECT_EQ(vista, c.clase ? c.clase : "");
    EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty());
  }
  const QString anticipo = w->TGruposprv->texto("GRPR_CTAANTI"), niif = w->TGruposprv->texto("GRPR_CTAPROVNIIF");
  EXPECT_FALSE(anticipo.isEmpty());
  EXPECT_FALSE(niif.isEmpty());
  tecla(w, Qt::Key_F2);
  EXPECT_EQ(hijas(), 0);
  EXPECT_EQ(uno("SELECT GRPR_NOM || '/' || COALESCE(GRPR_CTAPROV, '-') || '/' || GRPR_CTARTFTE || '/' || GRPR_CTAANTI "
                "|| '/' || GRPR_CTAPROVNIIF FROM GRUPOS_PROVEEDORES WHERE GRPR_COD = '03'")
                .toString(),
            "ASEO Y LIMPIEZA/-/236540/" + anticipo + "/" + niif);
}

// Esc, and closing the window any other way, drop every row not applied; the keys of the groups act only without
// Shift, Ctrl or Alt, those of the banks unless Alt alone is held.
TEST_F(CatalogosProveedor, TeclasYCambiosSinAplicar) {
  auto* g = abrir<Tfgruprov>("Tfgruprov");
  ASSERT_TRUE(g);
  for (const char* c : {"05", "06", "07"}) linea(g->DBGrid1, {{"GRPR_COD", c}, {"GRPR_NOM", QString("GRUPO ") + c}});
  tecla(g, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(hijas(), 1) << "Ctrl+F2 does not act in the groups";
  EXPECT_EQ(g->TGruposprv->registros(), 5);
  tecla(g, Qt::Key_Escape);  // the first ends the cell the last Enter opened
  EXPECT_EQ(hijas(), 1);
  tecla(g, Qt::Key_Escape);
  EXPECT_EQ(hijas(), 0);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM GRUPOS_PROVEEDORES"), 2);

  struct Caso {
    const char* nombre;
    Qt::KeyboardModifiers mod;
    bool graba;
  } casos[] = {{"Alt", Qt::AltModifier, false}, {"Ctrl", Qt::ControlModifier, true}, {"nada", Qt::NoModifier, true}};
  int codigo = 90;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto* b = abrir<Tfbancos>("Tfbancos");
    ASSERT_TRUE(b);
    linea(b->DBGrid1, {{"BANC_COD", QString::number(++codigo)}, {"BANC_NOMBRE", "BANCO " + QString(c.nombre)}});
    tecla(b, Qt::Key_F2, c.mod);
    EXPECT_EQ(cuenta(QString("SELECT COUNT(*) FROM BANCOS WHERE BANC_COD = %1").arg(codigo)), c.graba ? 1 : 0);
    EXPECT_EQ(hijas(), c.graba ? 0 : 1);
    if (!c.graba) {
      area.subWindowList().first()->close();  // the frame's own close drops the row too
      EXPECT_EQ(hijas(), 0);
      EXPECT_EQ(cuenta(QString("SELECT COUNT(*) FROM BANCOS WHERE BANC_COD = %1").arg(codigo)), 0);
    }
  }
}

// Without the right the apply is refused with the message before anything is written, and a refusal of the
// database (a bank code already taken) stores none of the window's rows; either way the window stays open with
// its rows and a second F2 with the fault mended stores them all.
TEST_F(CatalogosProveedor, AplicarRechazadoConservaLasFilas) {
  struct Caso {
    const char* nombre;
    const char* modulo;
    const char* acceso_modulo;
    int opcion;
  } casos[] = {{"cxp sin opcion 0", "C. X PAGAR", "C. X PAGAR", 0}, {"otro modulo sin opcion 10", "CAJA", "CAJA", 10}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    fdm->modulo = c.modulo;
    acceso(c.acceso_modulo, c.opcion, false);
    auto* g = abrir<Tfgruprov>("Tfgruprov");
    ASSERT_TRUE(g);
    linea(g->DBGrid1, {{"GRPR_COD", "08"}, {"GRPR_NOM", "FERRETERIA"}});
    e.dialogos.limpiar_registro();
    tecla(g, Qt::Key_F2);
    EXPECT_TRUE(e.dialogos.vio(kSinAccesoCatalogos));
    EXPECT_EQ(hijas(), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM GRUPOS_PROVEEDORES WHERE GRPR_COD = '08'"), 0);
    acceso(c.acceso_modulo, c.opcion, true);
    tecla(g, Qt::Key_F2);
    EXPECT_EQ(hijas(), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM GRUPOS_PROVEEDORES WHERE GRPR_COD = '08'"), 1);
    kv::ejecutar(fdm->Ketrova, "DELETE FROM GRUPOS_PROVEEDORES WHERE GRPR_COD = '08'", {});
  }

  fdm->modulo = "C. X PAGAR";
  acceso("BANCOS", 80, false);
  auto* b = abrir<Tfbancos>("Tfbancos");
  ASSERT_TRUE(b);
  linea(b->DBGrid1, {{"BANC_COD", "13"}, {"BANC_NOMBRE", "BBVA COLOMBIA"}, {"BANC_NIT", "860003020"}});
  linea(b->DBGrid1, {{"BANC_COD", "7"}, {"BANC_NOMBRE", "OTRO BANCOLOMBIA"}});
  e.dialogos.limpiar_registro();
  tecla(b, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio(kSinAccesoCatalogos));
  acceso("BANCOS", 80, true);
  e.dialogos.limpiar_registro();
  tecla(b, Qt::Key_F2);
  EXPECT_FALSE(e.dialogos.textos().isEmpty()) << "the duplicate code is told";
  EXPECT_FALSE(e.dialogos.vio(kSinAccesoCatalogos));
  EXPECT_EQ(hijas(), 1);
  EXPECT_EQ(b->TTabla->registros(), 4);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM BANCOS"), 2) << "one transaction: the good row is not stored either";
  ASSERT_TRUE(b->TTabla->localizar("BANC_NOMBRE", "OTRO BANCOLOMBIA"));
  celda(b->DBGrid1, "BANC_COD", "14");
  tecla(b, Qt::Key_F2);
  EXPECT_EQ(hijas(), 0);
  EXPECT_EQ(
      uno("SELECT LIST(BANC_COD || ' ' || BANC_NOMBRE, ',') FROM (SELECT * FROM BANCOS ORDER BY BANC_COD)").toString(),
      "7 BANCOLOMBIA,13 BBVA COLOMBIA,14 OTRO BANCOLOMBIA,51 DAVIVIENDA");
}

}  // namespace
