// The charts of accounts and the cost centres as users reach them: the search while typing, the start on the
// opener's code, the hand-back of a choice, and the deletion rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "accounting/centros.h"
#include "accounting/cuentas.h"
#include "accounting/cuentasniif.h"
#include "accounting/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;

namespace {

class Cuentas : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
  }
  void TearDown() override {
    for (auto& v : ventanas) delete v.data();
  }
  template <class T>
  T* abrir(const QString& clase, bool selector = false, const QString& inicial = {}) {
    fdm->modo_seleccion = selector;
    fdmcnt->cuenta_inicial = inicial;
    auto* w = qobject_cast<T*>(kv::crear_ventana(clase));
    if (w) {
      ventanas << w;
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  QVariant uno(const QString& texto, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, texto, p); }
  QStringList codigos(VentanaPlanCuentas* w) {
    QStringList r;
    for (int i = 0; i < w->CCuentas->registros(); ++i) r << w->CCuentas->valor(i, "CUEN_COD").toString().trimmed();
    return r;
  }
  // Types into the search field and lets its timer fire, as a pause of the user does.
  void buscar_al_teclear(QLineEdit* campo, kv::BusquedaAlTeclear* b, const QString& texto) {
    campo->setFocus();
    campo->clear();
    QTest::keyClicks(campo, texto);
    EXPECT_TRUE(b->timer()->isActive());
    b->timer()->stop();
    QMetaObject::invokeMethod(b->timer(), "timeout", Qt::DirectConnection);
  }

  Entorno e;
  QList<QPointer<QWidget>> ventanas;
};

TEST_F(Cuentas, BusquedaAlTeclearPorNombreYCodigo) {
  auto* w = abrir<Tfcuentas>("Tfcuentas");
  ASSERT_TRUE(w);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  const int todas = w->CCuentas->registros();
  // Two characters do not search while typing.
  buscar_al_teclear(w->Buscar, w->Timer1, "CA");
  EXPECT_EQ(w->CCuentas->registros(), todas);
  buscar_al_teclear(w->Buscar, w->Timer1, "CAJA");
  EXPECT_TRUE(codigos(w).contains("11050501"));
  EXPECT_TRUE(codigos(w).contains("1105"));
  EXPECT_FALSE(codigos(w).contains("130505"));
  // A "%" typed by the user is looked for as it is.
  buscar_al_teclear(w->Buscar, w->Timer1, "%%%");
  EXPECT_EQ(w->CCuentas->registros(), 0);
  // From a code on, without "anywhere".
  w->RaCodigo->setChecked(true);
  w->CkDesorden->setChecked(false);
  buscar_al_teclear(w->Buscar, w->Timer1, "4295");
  EXPECT_EQ(codigos(w).value(0), "4295");
  EXPECT_FALSE(codigos(w).contains("1105"));
  // The button searches with any text; an empty one lists everything.
  w->Buscar->clear();
  w->SBBuscar->click();
  EXPECT_EQ(w->CCuentas->registros(), todas);
}

TEST_F(Cuentas, SelectorEmpiezaEnElCodigoYDevuelveLaCuenta) {
  auto* w = abrir<Tfcuentas>("Tfcuentas", true, "1355");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->modo_seleccion());
  EXPECT_FALSE(fdm->modo_seleccion);
  EXPECT_TRUE(fdmcnt->cuenta_inicial.isEmpty());
  EXPECT_EQ(w->codigo_actual(), "1355");
  // Enter in the search field selects too.
  w->Buscar->setFocus();
  QTest::keyClick(w->Buscar, Qt::Key_Return);
  EXPECT_EQ(fdmcnt->cuenta_elegida, "1355");
  EXPECT_FALSE(w->isVisible());
  fdmcnt->cuenta_elegida.clear();

  auto* n = abrir<Tfcuentas>("Tfcuentas", true, "9999");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->CCuentas->posicion(), 0) << "a beginning no code has leaves the first row";
}

TEST_F(Cuentas, SoloSeBorraUnaCuentaSinMovimientos) {
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
               "VALUES (900, 'RC', 'RC', '000900', '20261118')");
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO) "
               "VALUES (900, 1, '11050502', 10)");
  auto* w = abrir<Tfcuentas>("Tfcuentas", false, "11050502");
  ASSERT_TRUE(w);
  QTest::keyClick(w->DBGrid1, Qt::Key_F3);
  EXPECT_EQ(e.dialogos.textos(), QStringList("La cuenta '11050502' ya tiene movimientos y no puede ser eliminada."));
  EXPECT_FALSE(uno("SELECT 1 FROM CUENTAS WHERE CUEN_COD = '11050502'").isNull());

  // Without movements, after a Yes.
  e.dialogos.limpiar_registro();
  w->CCuentas->localizar("CUEN_COD", "11050503");
  e.dialogos.responder(false);
  QTest::keyClick(w->DBGrid1, Qt::Key_F3);
  EXPECT_FALSE(uno("SELECT 1 FROM CUENTAS WHERE CUEN_COD = '11050503'").isNull());
  e.dialogos.responder(true);
  QTest::keyClick(w->DBGrid1, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Desea borrar definitivamente la cuenta 11050503 ?"));
  EXPECT_TRUE(uno("SELECT 1 FROM CUENTAS WHERE CUEN_COD = '11050503'").isNull());
  EXPECT_FALSE(codigos(w).contains("11050503"));
}

TEST_F(Cuentas, NiifMuestraSoloActivasSalvoQueSePidan) {
  kv::ejecutar(fdm->Ketrova, "UPDATE CUENTAS_NIIF SET CUEN_ACTIVA = 'N' WHERE CUEN_COD = '530505'");
  // The NIIF chart opens only for a user with its right.
  EXPECT_EQ(abrir<Tfcuentasniif>("Tfcuentasniif", true), nullptr);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido."));
  kv::ejecutar(
      fdm->Ketrova,
      "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES (?, 'CONTABILIDAD', 1, 'S')",
      {fdm->usuario});
  auto* w = abrir<Tfcuentasniif>("Tfcuentasniif", true, "530515");
  ASSERT_TRUE(w);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  EXPECT_EQ(w->codigo_actual(), "530515");
  EXPECT_FALSE(codigos(w).contains("530505"));
  w->CkInactivas->click();
  EXPECT_TRUE(codigos(w).contains("530505"));
  // Case does not matter in the NIIF search.
  buscar_al_teclear(w->Buscar, w->Timer1, "comisi");
  EXPECT_EQ(codigos(w), QStringList("530515"));
  QTest::keyClick(w->DBGrid1, Qt::Key_Return);
  EXPECT_EQ(fdmcnt->cuenta_elegida, "530515");
  EXPECT_FALSE(w->isVisible());
}

TEST_F(Cuentas, CentrosSeEligenYSeGuardanJuntos) {
  auto* w = abrir<Tfcentros>("Tfcentros", true);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->modo_seleccion());
  // By keyboard: F12 to the centres, down to the second, Ctrl+Tab out of the grid, Tab to "Selecciona", Space.
  w->DBGrid1->setFocus();
  QTest::keyClick(w->DBGrid1, Qt::Key_F12);
  ASSERT_TRUE(w->DBGrid2->hasFocus());
  QTest::keyClick(w->DBGrid2, Qt::Key_Down);
  QTest::keyClick(w->DBGrid2, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_FALSE(w->DBGrid2->hasFocus()) << "Ctrl+Tab leaves the grid";
  for (int i = 0; i < 12 && QApplication::focusWidget() != w->SBSelecciona; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), w->SBSelecciona);
  QTest::keyClick(w->SBSelecciona, Qt::Key_Space);
  EXPECT_EQ(fdmcnt->proyecto_elegido, "01");
  EXPECT_EQ(fdmcnt->centro_elegido, "02");
  EXPECT_FALSE(w->isVisible());
}

// F2 stores the projects and the centres typed into the grids in one transaction; a refused store leaves the
// table as it was, and a user without the right is told so and nothing is stored.
TEST_F(Cuentas, CentrosSeGrabanConF2TodosONinguno) {
  auto centros = [this] {
    return uno("SELECT LIST(TRIM(PROY_COD) || '/' || TRIM(CENT_COD) || ':' || TRIM(CENT_NOM), ' ') FROM "
               "(SELECT * FROM CENTROS ORDER BY PROY_COD, CENT_COD)")
        .toString()
        .toStdString();
  };
  const std::string antes = centros();
  // Each key goes where the focus is, as the user's do: the first opens the cell's editor.
  auto teclear = [](const QString& texto) {
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  };
  auto teclear_centro = [&teclear](Tfcentros* w, const QString& codigo, const QString& nombre) {
    w->TProyectos->localizar("PROY_COD", "03");
    w->DBGrid2->setFocus();
    QTest::keyClick(w->DBGrid2, Qt::Key_Down);  // the last line starts a new one
    teclear(codigo);
    teclear(nombre);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the branch stays "TODAS"; the line ends
  };

  // Without the right: told, nothing stored, the window closes.
  auto* sin = abrir<Tfcentros>("Tfcentros");
  ASSERT_TRUE(sin);
  teclear_centro(sin, "02", "DESPACHOS");
  QTest::keyClick(sin->DBGrid2, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. NO se grabarán los cambios."));
  EXPECT_FALSE(sin->isVisible());
  EXPECT_EQ(centros(), antes);

  kv::ejecutar(
      fdm->Ketrova,
      "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES (?, 'CONTABILIDAD', 20, 'S')",
      {fdm->usuario});
  // A code the project already has: the database refuses, the error is shown, nothing of the store remains.
  e.dialogos.limpiar_registro();
  auto* repetido = abrir<Tfcentros>("Tfcentros");
  ASSERT_TRUE(repetido);
  teclear_centro(repetido, "02", "DESPACHOS");
  teclear_centro(repetido, "01", "OTRA BODEGA");
  QTest::keyClick(repetido->DBGrid2, Qt::Key_F2);
  ASSERT_EQ(e.dialogos.textos().size(), 1) << e.dialogos.textos().join("|").toStdString();
  EXPECT_TRUE(e.dialogos.textos()[0].startsWith("Ya existe el registro en la tabla Centros"))
      << e.dialogos.textos()[0].toStdString();
  EXPECT_EQ(centros(), antes);

  e.dialogos.limpiar_registro();
  auto* w = abrir<Tfcentros>("Tfcentros");
  ASSERT_TRUE(w);
  teclear_centro(w, "02", "DESPACHOS");
  QTest::keyClick(w->DBGrid2, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(centros(), antes + " 03/02:DESPACHOS");
  EXPECT_EQ(uno("SELECT SUCU_ID FROM CENTROS WHERE PROY_COD = '03' AND CENT_COD = '02'").toInt(), 0);
}

// F2 writes only what the window changed: centres another desk added meanwhile stay, and follow their project
// when the window gives it a new code.
TEST_F(Cuentas, CentrosGuardaSoloLosCambiosDeLaVentana) {
  auto centros = [this] {
    return uno("SELECT LIST(TRIM(PROY_COD) || '/' || TRIM(CENT_COD) || ':' || TRIM(CENT_NOM), ' ') FROM "
               "(SELECT * FROM CENTROS ORDER BY PROY_COD, CENT_COD)")
        .toString();
  };
  kv::ejecutar(
      fdm->Ketrova,
      "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES (?, 'CONTABILIDAD', 20, 'S')",
      {fdm->usuario});
  // Types over a cell of a grid, ending with Enter.
  auto celda = [](kv::GrillaEdicion* g, int fila, const QString& campo, const QString& texto) {
    g->setFocus();
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    g->QAbstractItemView::edit(g->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << campo.toStdString();
    editor->selectAll();
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
  };
  auto fila_de = [](kv::ClientDataSet* ds, const QString& codigo, const char* campo) {
    for (int i = 0; i < ds->registros(); ++i)
      if (kv::texto_valor(ds->valor(i, campo)).trimmed() == codigo) return i;
    return -1;
  };

  auto* w = abrir<Tfcentros>("Tfcentros");
  ASSERT_TRUE(w);
  // Another desk, after the window read the table.
  kv::ejecutar(fdm->Ketrova, "INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM) VALUES ('01', '09', 'OTRA CAJA')");
  kv::ejecutar(fdm->Ketrova, "INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM) VALUES ('03', '05', 'PATIO')");

  // Project 03 becomes 04.
  celda(w->DBGrid1, fila_de(w->TProyectos, "03", "PROY_COD"), "PROY_COD", "04");
  ASSERT_TRUE(w->DBGrid1->grabar_linea());
  // Of project 01: centre 01 renamed, centre 02 deleted.
  w->TProyectos->localizar("PROY_COD", "01");
  celda(w->DBGrid2, fila_de(w->TCentros, "01", "CENT_COD"), "CENT_NOM", "GERENCIA");
  ASSERT_TRUE(w->DBGrid2->grabar_linea());
  w->DBGrid2->setFocus();
  w->DBGrid2->setCurrentIndex(w->DBGrid2->model()->index(fila_de(w->TCentros, "02", "CENT_COD"), 0));
  e.dialogos.responder(true);
  QTest::keyClick(w->DBGrid2, Qt::Key_Delete, Qt::ControlModifier);
  // Of project 02: a new centre.
  w->TProyectos->localizar("PROY_COD", "02");
  w->DBGrid2->setFocus();
  w->DBGrid2->setCurrentIndex(w->DBGrid2->model()->index(w->DBGrid2->model()->rowCount() - 1, 0));
  QTest::keyClick(w->DBGrid2, Qt::Key_Down);
  celda(w->DBGrid2, w->TCentros->posicion(), "CENT_COD", "03");
  celda(w->DBGrid2, w->TCentros->posicion(), "CENT_NOM", "MOSTRADOR SUR");

  e.dialogos.limpiar_registro();
  QTest::keyClick(w->DBGrid2, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(centros(),
            "01/01:GERENCIA 01/09:OTRA CAJA 02/01:MOSTRADOR PRINCIPAL 02/02:MOSTRADOR NORTE 02/03:MOSTRADOR SUR "
            "04/01:BODEGA CENTRAL 04/05:PATIO");
  EXPECT_EQ(
      uno("SELECT LIST(PROY_COD || ':' || PROY_NOM, ' ') FROM (SELECT * FROM PROYECTOS ORDER BY PROY_COD)").toString(),
      "01:ADMINISTRACION 02:VENTAS 04:BODEGA");

  // A project deleted with its centres while another desk gave it one more: refused and told, nothing stored.
  const QString antes = centros();
  auto* v = abrir<Tfcentros>("Tfcentros");
  ASSERT_TRUE(v);
  kv::ejecutar(fdm->Ketrova, "INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM) VALUES ('02', '09', 'KIOSCO')");
  v->DBGrid1->setFocus();
  v->DBGrid1->setCurrentIndex(v->DBGrid1->model()->index(fila_de(v->TProyectos, "02", "PROY_COD"), 0));
  e.dialogos.responder(true);
  QTest::keyClick(v->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
  e.dialogos.limpiar_registro();
  QTest::keyClick(v->DBGrid1, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos().size(), 1) << e.dialogos.textos().join("|").toStdString();
  QString esperado = antes;
  esperado.replace("02/03:MOSTRADOR SUR", "02/03:MOSTRADOR SUR 02/09:KIOSCO");
  EXPECT_EQ(centros(), esperado);
  EXPECT_FALSE(uno("SELECT 1 FROM PROYECTOS WHERE PROY_COD = '02'").isNull());
}

}  // namespace
