// The import catalogues through their grids: the currencies (a code of 3 characters and a name of 60, a longer code
// cut by its cell, a row without code dropped) and the expense types (the chart on the two account columns only,
// the code handed back on "Enter:Seleccionar" and on a double click, pending edits not stored by a selection),
// both for administrators only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/cuentas.h"
#include "accounting/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmimport.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "purchasing/factura_importacion_catalogos.h"
#include "purchasing/registro.h"
#include "tests/support/entorno.h"
#include "ui/grilla_edicion.h"
#include "ui/registro.h"

namespace {

class CatalogosImportacion : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<kv::test::Entorno>(kv::test::InstalacionPrueba::Modo::Embebido);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_purchasing();
    e->dm->principal().es_administrador = true;
  }
  void TearDown() override {
    for (auto& v : ventanas) delete v.data();
  }
  template <class T>
  T* abrir(const QString& clase) {
    auto* w = qobject_cast<T*>(kv::crear_ventana(clase));
    if (w) {
      ventanas << w;
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  void celda(kv::GrillaEdicion* g, int fila, const QString& campo, const QString& texto) {
    QApplication::setActiveWindow(g->window());
    g->setFocus();
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  int nueva_linea(kv::GrillaEdicion* g) {
    QApplication::setActiveWindow(g->window());
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    return g->model()->rowCount() - 1;
  }
  void doble_clic(kv::GrillaEdicion* g, int fila, const QString& campo) {
    const QModelIndex i = g->model()->index(fila, g->modelo()->columna(campo));
    g->setCurrentIndex(i);
    g->scrollTo(i);
    const QPoint p = g->visualRect(i).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
  }
  QVariant uno(const QString& sql) { return kv::valor_unico(fdm->Ketrova, sql); }

  std::unique_ptr<kv::test::Entorno> e;
  QList<QPointer<QWidget>> ventanas;
};

TEST_F(CatalogosImportacion, MonedasCodigoDeTresYNombreDeSesenta) {
  e->dm->principal().es_administrador = false;
  EXPECT_EQ(kv::crear_ventana("TFtipomon"), nullptr);
  EXPECT_TRUE(e->dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  e->dm->principal().es_administrador = true;
  e->dialogos.limpiar_registro();

  auto* w = abrir<TFtipomon>("TFtipomon");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Lugar de inspección");
  const QString nombre = "EURO DE LA UNION EUROPEA, MONEDA COMUN DE VEINTE PAISES MAS";
  ASSERT_EQ(nombre.size(), 59);
  int f = nueva_linea(w->DBGrid1);
  celda(w->DBGrid1, f, "TIMO_COD", "EURO");
  EXPECT_EQ(kv::texto_valor(w->Ctipomon->valor("TIMO_COD")), "EUR");  // the cell takes 3 characters
  celda(w->DBGrid1, f, "TIMO_NOMBRE", nombre + "S");
  // A code already kept is refused by the database: told, and the window stays with its changes.
  int g = nueva_linea(w->DBGrid1);
  celda(w->DBGrid1, g, "TIMO_COD", "USD");
  celda(w->DBGrid1, g, "TIMO_NOMBRE", "OTRO DOLAR");
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_FALSE(e->dialogos.textos().isEmpty());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(uno("SELECT TIMO_NOMBRE FROM TIPOS_MONEDA WHERE TIMO_COD = 'EUR'").isNull());
  e->dialogos.limpiar_registro();
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(g, 0));
  e->dialogos.responder(true);  // the navigator asks before deleting
  w->DBGrid1->navegador()->Borrar->click();
  e->dialogos.limpiar_registro();
  // A row without code is dropped silently.
  f = nueva_linea(w->DBGrid1);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e->dialogos.textos().isEmpty()) << e->dialogos.textos().join("|").toStdString();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT TIMO_NOMBRE FROM TIPOS_MONEDA WHERE TIMO_COD = 'EUR'").toString(), nombre + "S");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM TIPOS_MONEDA WHERE TRIM(TIMO_COD) = ''").toInt(), 0);
}

TEST_F(CatalogosImportacion, TiposDeGastoCuentasYEleccion) {
  fdm->modo_mantenimiento = false;
  auto* w = abrir<TFtipogtos>("TFtipogtos");
  ASSERT_TRUE(w);
  ASSERT_FALSE(w->Ctipogtos->vacio());
  // The chart opens on the two account columns only, and its choice goes into the row.
  struct Caso {
    const char* campo;
    const char* cuenta;  // nullptr: no picker
  } casos[] = {
      {"TIGI_CTAGASTO", "143505"}, {"TIGI_CTACONTA", "220505"}, {"TIGI_PREF", nullptr}, {"TIGI_INTERFAZ", nullptr}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    bool abierto = false;
    if (c.cuenta)
      e->dialogos.al_ejecutar([&](QDialog* dlg) {
        abierto = dlg->findChild<Tfcuentas*>() != nullptr;
        fdmcnt->cuenta_elegida = c.cuenta;
        return int(QDialog::Accepted);
      });
    doble_clic(w->DBGrid1, 0, c.campo);
    EXPECT_EQ(abierto, c.cuenta != nullptr);
    if (c.cuenta) {
      EXPECT_EQ(kv::texto_valor(w->Ctipogtos->valor(c.campo)).trimmed(), c.cuenta);
    }
    EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty());
  }
  EXPECT_TRUE(w->isVisible());
  // "Enter:Seleccionar" hands the code back and stores nothing of the pending edits.
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(2, 0));
  w->SBSeleccionar->click();
  EXPECT_EQ(fdmimport->tipo_gasto_elegido, "3");
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT TIGI_CTAGASTO FROM TIPO_GASTOS_IMPORTACION WHERE TIGI_COD = 1").toString().trimmed(), "146510");

  // A double click on the name selects too; in maintenance mode it does nothing.
  fdmimport->tipo_gasto_elegido.clear();
  fdm->modo_mantenimiento = true;
  auto* m = abrir<TFtipogtos>("TFtipogtos");
  ASSERT_TRUE(m);
  doble_clic(m->DBGrid1, 1, "TIGI_NOMBRE");
  EXPECT_TRUE(m->isVisible());
  EXPECT_TRUE(fdmimport->tipo_gasto_elegido.isEmpty());
  fdm->modo_mantenimiento = false;
  doble_clic(m->DBGrid1, 1, "TIGI_NOMBRE");
  EXPECT_EQ(fdmimport->tipo_gasto_elegido, "2");

  // F2 stores a new type; one without code is dropped.
  auto* g = abrir<TFtipogtos>("TFtipogtos");
  ASSERT_TRUE(g);
  const int f = nueva_linea(g->DBGrid1);
  celda(g->DBGrid1, f, "TIGI_COD", "5");
  celda(g->DBGrid1, f, "TIGI_NOMBRE", "BODEGAJE");
  QTest::keyClick(g, Qt::Key_F2);
  EXPECT_FALSE(g->isVisible()) << e->dialogos.textos().join("|").toStdString();
  EXPECT_EQ(uno("SELECT TIGI_NOMBRE || '/' || TIGI_TIPO || TIGI_LIQUIDACION || TIGI_APLICAIMPTOS FROM "
                "TIPO_GASTOS_IMPORTACION WHERE TIGI_COD = 5")
                .toString(),
            "BODEGAJE/OVN");
}

}  // namespace
